#pragma once

#include <filesystem>

namespace tarvenix {

// A path as the system names it and takes it, with no conversion: bytes on Linux (not
// necessarily UTF-8), UTF-16 on Windows. Paths stay in this form from where the system hands
// them over (the command line, a drop, the save dialog) to the call that uses them.
//
//   NativePath p = "/tmp/caf\xE9";   // Linux: four bytes and 0xE9, whatever the locale
//   NativePath w = L"C:\\datos";       // Windows: UTF-16 units
using NativePath = std::filesystem::path::string_type;

} // namespace tarvenix
