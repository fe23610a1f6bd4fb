#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tarvenix {

// A report saved as `tarvenix-worker save` saves it for the window, in a process of its own
// (ReportFileWriter): a file system that stops answering holds that process, never the window.
// The process finishes its save when the window is gone, so that the file is left whole, old or
// new. Its input and output are WorkerProtocol's save; input cut short or otherwise malformed is
// written nowhere.
//
// Example: input "/tmp/a.txt\0" "3\0" "x\r\n" -> /tmp/a.txt holds "x\r\n"; output "written\n".
namespace SaveJob {

// Takes the line of output; what it returns is not looked at.
using Output = std::function<bool(const std::string &line)>;

// Runs the job; the process's exit code: WorkerProtocol::kExitDone, or kExitMalformed when
// `input` is no input.
int run(std::string_view input, const Output &output);

} // namespace SaveJob

} // namespace tarvenix
