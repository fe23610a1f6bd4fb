#pragma once

#include "count/ByteCount.h"
#include "path/NativePath.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tarvenix {

enum class [[nodiscard]] ScanStatus{
    Complete, // every item was walked; the figures are exact for what could be read
    Cancelled, // cancel() came first; the figures are partial and mean nothing
    Failed, // the scan ran out of memory; the figures are partial and mean nothing
};

struct [[nodiscard]] ScanResult {
    ScanStatus status = ScanStatus::Complete;
    ByteCount bytes; // the apparent size: the sum of the byte lengths of the files
    std::uint64_t files = 0; // the regular files counted, each file once
    std::uint64_t unreadable = 0; // the entries skipped because they could not be read
    // The space on disk: the sum of the space the same files take. Last and with an initializer
    // of its own, so that a brace list of the four fields above still fills them.
    ByteCount allocated = {};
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
//     Windows) in `bytes`, and the space it takes on its volume (st_blocks * 512, or the
//     allocation size on Windows) in `allocated`: a sparse file of 1 GiB with nothing written
//     takes 0 bytes there, a file of 1 byte a whole block (4096 bytes on most volumes).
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
//   - Both sums are exact at any size (ByteCount); they do not wrap at 2^64. `allocated` counts
//     by the same rules as `bytes`: the same files, each once.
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
// for each level of depth each of its threads is in.
//
// Threads: scan() runs on the calling thread and `threads - 1` more, and returns when all is
// walked or cancelled. With `threads` 0 (the default) the scan chooses: four for each processor
// (at least two processors), since most of a walk's time is waiting for the disk or for the
// kernel, and a disk without seeks answers many requests at once; one for each processor where
// a given path lies on a rotating disk, which several readers at once only make seek more.
// cancel(), isCancelled() and progress() may be called from any thread at any time. Entries are
// walked in no fixed order; the result does not depend on the order.
//
// A scanner serves one scan: a cancel() before scan() makes scan() return Cancelled at once.
//
// Example: a folder "photos" holding a.jpg (1000 bytes), b.jpg (24 bytes), c.jpg (a hard link
// to a.jpg), a symbolic link to /usr and a FIFO, together with "to-b", a symbolic link to
// photos/b.jpg:
//   SizeScanner scanner;
//   scanner.scan({"photos", "to-b"})  ->  {Complete, bytes 1024, allocated 8192 (two blocks of
//                                          4096 bytes), files 2, unreadable 0}
class SizeScanner
{
public:
    explicit SizeScanner(unsigned threads = 0) noexcept;
    SizeScanner(const SizeScanner &) = delete;
    SizeScanner &operator=(const SizeScanner &) = delete;

    ScanResult scan(const std::vector<NativePath> &paths) noexcept;

    // Makes a running scan return Cancelled soon: within one system call per thread.
    void cancel() noexcept;
    bool isCancelled() const noexcept;

    // Files and bytes counted so far (not the space on disk); both only grow while a scan runs.
    // The figures are read one after the other, not as one snapshot (when the bytes pass a
    // multiple of 2^64, a reading may show them 2^64 short for a moment).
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
