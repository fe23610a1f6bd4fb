/*
 * Loops over single POSIX calls until the whole request is through. Both loops keep in `done` the
 * bytes already moved and derive the next pointer, size and offset from it, so a short count or an
 * interrupted call just leads to another round.
 */
#include "report/FileIo.h"

#include "report/SigpipeHold.h"

#include <cerrno>
#include <unistd.h>

namespace tarvenix {

std::size_t FileIo::writeAll(int fd, std::string_view bytes, off_t offset)
{
    const SigpipeHold hold;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const char *from = bytes.data() + done;
        const std::size_t left = bytes.size() - done;
        // write() advances the descriptor's position by itself; only pwrite() needs `done` added.
        const ssize_t count = offset == kCurrentPosition
            ? ::write(fd, from, left)
            : ::pwrite(fd, from, left, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

bool FileIo::readAll(int fd, char *into, std::size_t size, off_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t count =
            ::pread(fd, into + done, size - done, offset + static_cast<off_t>(done));
        if (count < 0 && errno == EINTR)
            continue;
        // Zero means the end of the file: 10 bytes asked of a 6-byte file give 6, then 0, so false
        // with `into` partly filled.
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

bool FileIo::syncData(int fd)
{
    int result = 0;
    do
        result = ::fdatasync(fd);
    while (result != 0 && errno == EINTR);
    return result == 0 || errno == EINVAL;
}

} // namespace tarvenix
