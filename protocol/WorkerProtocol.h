#pragma once

#include "count/ByteCount.h"
#include "path/NativePath.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tarvenix {

// What the window and its helper program `tarvenix-worker` say to each other, and nothing else:
// the window frames a job's input and reads its answers back here, the helper reads the input
// and writes its answers here. Both jobs run as `<helper> <job name>`, read their input from
// standard input to its end and write their answers to standard output, one line each.
//
// Paths travel in one framing: NativePath's units as the system names them (bytes on Linux, not
// necessarily UTF-8; UTF-16 units in the machine's byte order on Windows), each followed by a
// unit 0. Input cut short or otherwise malformed is no input: the helper does nothing with it and
// exits with kExitMalformed.
//
// scan: input one byte, '1' when the paths that name nothing are left out (the command line's
// rule) or '0' when each counts unreadable (a drop), then the paths. Output lines of decimal
// numbers, the bytes being HIGH * 2^64 + LOW:
//   "p FILES HIGH LOW"                              progress, about four times a second
//   "r STATUS HIGH LOW FILES UNREADABLE MEASURED DHIGH DLOW"
//                                                   the end, once; STATUS 0 complete, 2 failed
// where MEASURED is the number of paths scanned, those left out not counted, and the space the
// files take on the disk is DHIGH * 2^64 + DLOW.
//   input "1" "a\0" "gone\0", "a" a file of 1000 bytes in one 4096-byte block, "gone" nothing
//     -> "r 0 0 1000 1 0 1 0 4096\n"
//
// save: input the file's path, the report's length in decimal digits and a byte 0, then the
// report's bytes. Output one line once the writer has stopped: its outcome's word ("written",
// "cannot-create", "not-written-in-full"), followed, when the file's old contents were left in a
// copy beside it, by a space and that copy's path, its units' bytes in lower-case hexadecimal.
//   input "/tmp/a.txt\0" "3\0" "x\r\n" -> /tmp/a.txt holds "x\r\n"; output "written\n"
//   output "not-written-in-full 2f746d702f612e7e31\n": the old contents stay in "/tmp/a.~1"
namespace WorkerProtocol {

enum class Job { Scan, Save };

// The helper's file name in the folder it is installed in: "tarvenix-worker" ("...exe" on
// Windows).
std::string_view programFileName();

inline constexpr int kExitDone = 0;
inline constexpr int kExitMalformed = 2;

// "scan", "save"; jobNamed() is the reverse, nullopt for any other name.
std::string_view jobName(Job job);
std::optional<Job> jobNamed(std::string_view name);

// The path framing: appendPath() adds `path` and its unit 0 to `frame`; takePath() takes one
// such path off the front of `frame`, nullopt when no unit 0 ends it (or `frame` ends mid-unit).
void appendPath(std::string &frame, const NativePath &path);
[[nodiscard]] std::optional<NativePath> takePath(std::string_view &frame);

// The scan.
struct ScanRequest {
    std::vector<NativePath> paths;
    bool leaveOutNothing = false;
};
struct ScanProgress {
    std::uint64_t files = 0;
    ByteCount bytes;
    friend bool operator==(const ScanProgress &, const ScanProgress &) = default;
};
struct [[nodiscard]] ScanEnd {
    bool complete = false; // else the scan failed (ran out of memory): the figures mean nothing
    ByteCount bytes;
    std::uint64_t files = 0;
    std::uint64_t unreadable = 0;
    std::uint64_t measured = 0;
    ByteCount allocated; // the space the files take on the disk
    friend bool operator==(const ScanEnd &, const ScanEnd &) = default;
};
using ScanRecord = std::variant<ScanProgress, ScanEnd>;

std::string scanInput(const ScanRequest &request);
[[nodiscard]] std::optional<ScanRequest> scanRequest(std::string_view input);
// A record's line, with its "\n"; scanRecord() reads one back, given without its "\n".
std::string scanLine(const ScanRecord &record);
[[nodiscard]] std::optional<ScanRecord> scanRecord(std::string_view line);

// The save.
struct SaveRequest {
    NativePath path;
    std::string bytes;
};
enum class [[nodiscard]] SaveOutcome{
    Written,
    CannotCreate, // the file could not be created or opened for writing; nothing changed
    NotWrittenInFull, // the bytes could not be written and synced in full
};
struct [[nodiscard]] SaveAnswer {
    SaveOutcome outcome = SaveOutcome::NotWrittenInFull;
    NativePath keptCopy; // where the old contents stay; empty when nowhere
    friend bool operator==(const SaveAnswer &, const SaveAnswer &) = default;
};

std::string saveInput(const SaveRequest &request);
[[nodiscard]] std::optional<SaveRequest> saveRequest(std::string_view input);
// The answer's line, with its "\n"; saveAnswer() reads one back, given without its "\n".
std::string saveLine(const SaveAnswer &answer);
[[nodiscard]] std::optional<SaveAnswer> saveAnswer(std::string_view line);

} // namespace WorkerProtocol

} // namespace tarvenix
