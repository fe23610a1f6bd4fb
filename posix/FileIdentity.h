#pragma once

#include <cstdint>

namespace tarvenix {

// The identity of a file on this machine: its volume (device number, or volume serial number)
// and its number there (inode number, or a file id of up to 128 bits). Two names lead to the
// same file exactly when their identities are equal.
//
//   two hard links "a" and "b" to one file  ->  equal identities (Linux: FileIdentityLinux.h)
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t fileHigh = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

} // namespace tarvenix
