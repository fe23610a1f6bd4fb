#pragma once

#include "path/NativePath.h"

#include <functional>
#include <string>
#include <string_view>

namespace tarvenix {

// The folder scan as `tarvenix-worker scan` runs it for the window, in a process of its own: a
// file system that stops answering holds that process, never the window. Its input and output
// are WorkerProtocol's scan. A scan whose output cannot be written (the window is gone) is
// cancelled.
//
// Example: input "1" "a\0" "gone\0", with "a" a file of 1000 bytes and "gone" nothing:
//   output "r 0 0 1000 1 0 1\n", perhaps after a progress line "p 1 0 1000\n".
namespace ScanJob {

// Takes one line of output; false when it cannot be written.
using Output = std::function<bool(const std::string &line)>;

// Runs the job; the process's exit code: WorkerProtocol::kExitDone, or kExitMalformed when
// `input` is no input.
int run(std::string_view input, const Output &output);

// Whether `path` names an entry of the file system: false only when the system says that nothing
// is there (no such entry, a name beneath a file, a name too long). An entry that cannot be read
// (a folder without permission, a dangling symbolic link) names something.
bool namesSomething(const NativePath &path);

} // namespace ScanJob

} // namespace tarvenix
