#pragma once

#include <unistd.h>

#include <utility>

namespace tarvenix {

// Owns one open POSIX file descriptor and closes it when it goes. A negative number (a failed
// open()) owns nothing. It can be moved, never copied.
//
//   FileDescriptor fd(::open("/tmp/a.txt", O_RDONLY));
//   if (!fd) ...;            // the open failed, errno tells why
//   ::fstat(fd.get(), &st);  // closed at the end of the scope
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd = -1) noexcept
        : fd_(fd)
    {
    }
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(FileDescriptor &&other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        FileDescriptor old(std::exchange(fd_, std::exchange(other.fd_, -1)));
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const noexcept { return fd_; }
    explicit operator bool() const noexcept { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace tarvenix
