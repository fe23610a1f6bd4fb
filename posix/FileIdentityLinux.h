#pragma once

#include "posix/FileIdentity.h"

#include <sys/stat.h>

namespace tarvenix {

// The identity of the file that a stat, fstat or fstatat call described: its device number
// and inode number.
//
//   stat("a") and stat("b") of two hard links  ->  fileIdentityOf(a) == fileIdentityOf(b)
inline FileIdentity fileIdentityOf(const struct stat &status) noexcept
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino), 0};
}

} // namespace tarvenix
