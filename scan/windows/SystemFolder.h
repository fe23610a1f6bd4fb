#pragma once

// The folder class of this system, under the name the scan's rules use (SizeScanner.cpp). CMake
// puts this folder, or scan/linux, on the scan's include path.
#include "scan/WindowsFolder.h"

namespace tarvenix {

using SystemFolder = WindowsFolder;

} // namespace tarvenix
