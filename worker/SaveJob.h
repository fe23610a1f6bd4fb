#pragma once

#include "report/ReportFileWriter.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarvenix {

// A report saved as `tarvenix-worker save` saves it for the window, in a process of its own: a
// file system that stops answering holds that process, never the window. The process finishes
// its save when the window is gone, so that the file is left whole, old or new.
//
// Input (standard input, read to its end): the path as ReportFileWriter takes it (bytes; on
// Windows UTF-8) and a byte 0, the report's length in decimal digits and a byte 0, then the
// report's bytes. Input cut short or otherwise malformed is written nowhere.
// Output (standard output): one line once the writer has stopped, its outcome: "written",
// "cannot-create" or "not-written-in-full".
//
// Example: input "/tmp/a.txt\0" "3\0" "x\r\n" -> /tmp/a.txt holds "x\r\n"; output "written\n".
namespace SaveJob {

// Takes the line of output; what it returns is not looked at.
using Output = std::function<bool(const std::string &line)>;

std::string input(const std::string &path, std::string_view bytes);

// Runs the job; the process's exit code: 0, or 2 when `input` is no input.
int run(std::string_view input, const Output &output);

// The outcome a line of the output (without its "\n") names; nullopt when it is none.
std::optional<ReportFileWriter::Outcome> outcome(std::string_view line);

} // namespace SaveJob

} // namespace tarvenix
