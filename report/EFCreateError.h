#pragma once

#include <stdexcept>
#include <string>

namespace tarvenix {

// A file chosen for saving cannot be created: its folder does not exist, the path runs through
// a file, it names a folder, the system refuses it (a read-only file), or it is a FIFO that no
// program is reading. Nothing has been written; a file that already had that name is unchanged.
//
// what() is UTF-8: "Cannot create file " followed by the full path in the platform's own form.
//
//   EFCreateError("/home/ana/no existe/Resultado conversión.txt").what()
//     -> "Cannot create file /home/ana/no existe/Resultado conversión.txt"
class EFCreateError : public std::runtime_error
{
public:
    explicit EFCreateError(const std::string &fullPath)
        : std::runtime_error("Cannot create file " + fullPath)
    {
    }
};

} // namespace tarvenix
