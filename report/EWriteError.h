#pragma once

#include <stdexcept>

namespace tarvenix {

// The report could not be written to the chosen file in full (disk full, file size limit,
// device error, a FIFO whose reader went away). A file that was there holds its old contents.
// what() is "Stream write error".
class EWriteError : public std::runtime_error
{
public:
    EWriteError() : std::runtime_error("Stream write error") {}
};

} // namespace tarvenix
