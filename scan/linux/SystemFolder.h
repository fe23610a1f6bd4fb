#pragma once

// The folder class of this system, under the name the scan's rules use (SizeScanner.cpp). CMake
// puts this folder, or scan/windows, on the scan's include path.
#include "scan/LinuxFolder.h"

namespace tarvenix {

using SystemFolder = LinuxFolder;

} // namespace tarvenix
