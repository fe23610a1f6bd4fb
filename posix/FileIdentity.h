#pragma once

#include <cstdint>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace tarvenix {

// The identity of a file on this machine: its volume (device number, or volume serial number)
// and its number there (inode number, or a file id of up to 128 bits). Two names lead to the
// same file exactly when their identities are equal.
//
//   stat("a") and stat("b") of two hard links  ->  FileIdentity::of(a) == FileIdentity::of(b)
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t fileHigh = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;

#ifndef _WIN32
    static FileIdentity of(const struct stat &status) noexcept
    {
        return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), 0};
    }
#endif
};

} // namespace tarvenix
