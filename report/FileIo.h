#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string_view>

namespace tarvenix {

// Whole reads and writes on POSIX file descriptors: a call goes on after a short count or an
// interrupted system call, and stops at the first real failure.
namespace FileIo {

// Where a write starts when it is not at a fixed offset: the descriptor's own position, the only
// one a FIFO or a character device has.
inline constexpr off_t kCurrentPosition = -1;

// Writes `bytes` to `fd` at `offset` (pwrite), or at its current position for kCurrentPosition
// (write). Returns how many bytes were written: all of them, or fewer when a write failed
// (errno then tells why: EFBIG past the file size limit, ENOSPC, EPIPE, ...).
//
// A reader of a FIFO that goes away makes the write fail with EPIPE; the SIGPIPE that the
// system sends along with it is held back and discarded, so it cannot end the program.
//
//   writeAll(fd, "abc", 0)                 -> 3; the file's first 3 bytes are "abc"
//   writeAll(fd, 1 MiB, kCurrentPosition)  -> 65536 when the FIFO's reader leaves after 64 KiB
std::size_t writeAll(int fd, std::string_view bytes, off_t offset);

// Reads exactly `size` bytes from `fd` at `offset` into `into`. False when a read fails or the
// file ends before that.
bool readAll(int fd, char *into, std::size_t size, off_t offset);

// Waits until the bytes written to `fd` are on the device (fdatasync). True also where the file
// system offers no such wait (EINVAL); false when the device reports a failure (EIO, ENOSPC,
// EDQUOT on file systems that allocate late).
bool syncData(int fd);

} // namespace FileIo

} // namespace tarvenix
