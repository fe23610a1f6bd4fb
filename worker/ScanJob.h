#pragma once

#include "scan/SizeScanner.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvenix {

// The folder scan as `tarvenix-worker scan` runs it for the window, in a process of its own: a
// file system that stops answering holds that process, never the window.
//
// Input (standard input, read to its end): one byte, '1' when the paths that name nothing are
// left out (the command line's rule, namesSomething()) or '0' when each counts unreadable (a
// drop); then every path as NativePath's units (bytes on Linux, UTF-16 units on Windows, in the
// machine's byte order), each followed by a unit 0. A path cut short (no unit 0) is no input.
// Output (standard output): lines of decimal numbers,
//   "p FILES HIGH LOW"                              progress, about four times a second
//   "r STATUS HIGH LOW FILES UNREADABLE MEASURED"   the end, once; STATUS 0 complete, 2 failed
// where the bytes are HIGH * 2^64 + LOW and MEASURED is the number of paths scanned, those left
// out not counted. A scan whose output cannot be written (the window is gone) is cancelled.
//
// Example: input "1" "a\0" "gone\0", with "a" a file of 1000 bytes and "gone" nothing:
//   output "r 0 0 1000 1 0 1\n", perhaps after a progress line "p 1 0 1000\n".
namespace ScanJob {

struct End {
    ScanResult result;
    std::uint64_t measured = 0;
};
using Record = std::variant<ScanProgress, End>;
// Takes one line of output; false when it cannot be written.
using Output = std::function<bool(const std::string &line)>;

std::string input(const std::vector<NativePath> &paths, bool leaveOutNothing);

// Runs the job; the process's exit code: 0, or 2 when `input` is no input.
int run(std::string_view input, const Output &output);

// A line of the output without its "\n"; nullopt when it is none.
std::optional<Record> record(std::string_view line);

// Whether `path` names an entry of the file system: false only when the system says that nothing
// is there (no such entry, a name beneath a file, a name too long). An entry that cannot be read
// (a folder without permission, a dangling symbolic link) names something.
bool namesSomething(const NativePath &path);

} // namespace ScanJob

} // namespace tarvenix
