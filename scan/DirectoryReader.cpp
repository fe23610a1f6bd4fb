/*
 * Steps through a folder's records behind next(), which hands out a pointer to the one entry_ it
 * overwrites each time. The Linux variant refills its own buffer by system call; the other reads a
 * directory stream. A null from next() means the end or an error, and failed_ tells which.
 */
#include "scan/DirectoryReader.h"

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace tarvenix {

namespace {

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

} // namespace

#ifdef __linux__

DirectoryReader::DirectoryReader(int descriptor) noexcept : descriptor_(descriptor) {}

DirectoryReader::~DirectoryReader() = default;

const DirectoryReader::Entry *DirectoryReader::next() noexcept
{
    for (;;) {
        if (offset_ >= filled_) {
            if (failed_)
                return nullptr;
            const ssize_t read = ::getdents64(descriptor_, buffer_, sizeof buffer_);
            if (read <= 0) {
                failed_ = read < 0;
                // With the buffer marked empty, a call after the end asks the kernel again; after
                // an error, failed_ stops it first.
                filled_ = offset_ = 0;
                return nullptr;
            }
            filled_ = static_cast<std::size_t>(read);
            offset_ = 0;
        }
        // The kernel aligns every record to 8 bytes within the buffer.
        const auto *record = reinterpret_cast<const dirent64 *>(buffer_ + offset_);
        // Records vary in length; moving on before the dot check lets `continue` reach the next
        // one.
        offset_ += record->d_reclen;
        if (isDotOrDotDot(record->d_name))
            continue;
        entry_ = {record->d_name, record->d_type};
        return &entry_;
    }
}

#else

DirectoryReader::DirectoryReader(int descriptor) noexcept
{
    // The stream takes over the descriptor it is given, so it gets a copy of the caller's.
    const int copy = ::dup(descriptor);
    if (copy >= 0) {
        stream_ = ::fdopendir(copy);
        if (!stream_)
            ::close(copy);
    }
    failed_ = stream_ == nullptr;
}

DirectoryReader::~DirectoryReader()
{
    if (stream_)
        ::closedir(stream_);
}

const DirectoryReader::Entry *DirectoryReader::next() noexcept
{
    if (!stream_)
        return nullptr;
    for (;;) {
        // readdir gives null for both end and error, and leaves errno unchanged at the end, so it
        // must be zero beforehand.
        errno = 0;
        const dirent *record = ::readdir(stream_);
        if (!record) {
            failed_ = errno != 0;
            return nullptr;
        }
        if (isDotOrDotDot(record->d_name))
            continue;
        entry_ = {record->d_name, record->d_type};
        return &entry_;
    }
}

#endif

} // namespace tarvenix
