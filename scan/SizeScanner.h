#pragma once

#include "count/ByteCount.h"
#include "path/NativePath.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvenix {

enum class ScanStatus {
    Complete, // every item was walked; the figures are exact for what could be read
    Cancelled, // cancel() came first; the figures are partial and mean nothing
    Failed, // the scan ran out of memory; the figures are partial and mean nothing
};

struct ScanResult {
    ScanStatus status = ScanStatus::Complete;
    ByteCount bytes; // the apparent size: the sum of the byte lengths of the files
    std::uint64_t files = 0; // the regular files counted, each file once
    std::uint64_t unreadable = 0; // the entries skipped because they could not be read
};

// What a running scan has counted so far.
struct ScanProgress {
    std::uint64_t files = 0;
    ByteCount bytes;
};

// The exact total apparent size of a set of files and folders.
//
// Input: paths as the operating system takes them (absolute, or relative to the working
// directory; on Windows also past MAX_PATH), in any number, in any order, possibly overlapping.
//
// What counts:
//   - A path naming a regular file counts its byte length (st_size, or the end of file on
//     Windows), not its blocks on disk.
//   - A path naming a folder counts every regular file beneath it, at any depth, also on other
//     file systems mounted beneath it. Symbolic links beneath it (and on Windows junctions and
//     mount points) are never followed and count 0, as do FIFOs, sockets and devices, and the
//     folders themselves.
//   - The kernel's own file systems (proc, sysfs, cgroup, debugfs, devpts, ...), whose files'
//     sizes are no stored bytes, count 0: not entered beneath a path, nothing when given.
//   - A path that is itself a symbolic link counts as what it points to.
//   - Each file counts once, however many hard links, dropped items or mounts (bind mounts of
//     a single file too) lead to it: a file is known by its device and inode numbers (volume
//     serial number and file id on Windows).
//   - The sum is exact at any size (ByteCount); it does not wrap at 2^64.
// That is the figure `find PATH... -type f` gives, each file summed once by inode (the kernel's
// file systems aside).
//
// Unreadable entries are skipped and counted in `unreadable`, one for each: a path or a
// folder entry that vanished, a folder that cannot be opened or listed, a file that cannot be
// looked at (permissions). The folder's readable part still counts. A path that names nothing
// is one unreadable entry.
//
// Failures: none is thrown. Running out of memory gives ScanStatus::Failed. Running out of
// file descriptors makes the folders it hits unreadable; a scan holds about two descriptors
// for each level of depth it is in.
//
// Threads: scan() runs on the calling thread and `threads - 1` more, and returns when all is
// walked or cancelled. cancel(), isCancelled() and progress() may be called from any thread at
// any time. Entries are walked in no fixed order; the result does not depend on the order.
//
// A scanner serves one scan: a cancel() before scan() makes scan() return Cancelled at once.
//
// Example: a folder "photos" holding a.jpg (1000 bytes), b.jpg (24 bytes), c.jpg (a hard link
// to a.jpg), a symbolic link to /usr and a FIFO, together with "to-b", a symbolic link to
// photos/b.jpg:
//   SizeScanner scanner;
//   scanner.scan({"photos", "to-b"})  ->  {Complete, bytes 1024, files 2, unreadable 0}
class SizeScanner
{
public:
    explicit SizeScanner(unsigned threads = 2) noexcept;
    SizeScanner(const SizeScanner &) = delete;
    SizeScanner &operator=(const SizeScanner &) = delete;

    ScanResult scan(const std::vector<NativePath> &paths) noexcept;

    // Makes a running scan return Cancelled soon: within one system call per thread.
    void cancel() noexcept;
    bool isCancelled() const noexcept;

    // Files and bytes counted so far; both only grow while a scan runs. The figures are read
    // one after the other, not as one snapshot (when the bytes pass a multiple of 2^64, a
    // reading may show them 2^64 short for a moment).
    ScanProgress progress() const noexcept;

private:
    class Walk;

    unsigned threads_;
    std::atomic<bool> cancelled_{false};
    std::atomic<std::uint64_t> files_{0};
    std::atomic<std::uint64_t> bytes_{0}; // ByteCount::low
    std::atomic<std::uint64_t> bytesHigh_{0}; // ByteCount::high
};

} // namespace tarvenix
