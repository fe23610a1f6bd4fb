#pragma once

#include <unistd.h>

namespace tarvenix {

// Owns one open POSIX file descriptor and closes it when it goes. A negative number (a failed
// open()) owns nothing.
//
//   FileDescriptor fd(::open("/tmp/a.txt", O_RDONLY));
//   if (!fd) ...;            // the open failed, errno tells why
//   ::fstat(fd.get(), &st);  // closed at the end of the scope
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

} // namespace tarvenix
