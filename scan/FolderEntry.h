#pragma once

#include "scan/SizeScanner.h"

#include <cstdint>
#include <string_view>

namespace tarvenix {

// The identity of a file on this machine: its volume (device number, or volume serial number)
// and its number there (inode number, or file id of up to 128 bits). Two names lead to the
// same file exactly when their identities are equal.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
    std::uint64_t fileHigh = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// What a folder listing or a look at a caller's path found, as the scan's rules need it.
struct FolderEntry {
    enum class Kind {
        File, // a regular file: size and identity are set
        Folder, // a folder to walk: name is set (in a listing)
        Other, // counts nothing: a link, a device, a FIFO, a socket
        Unreadable, // could not be looked at
    };
    Kind kind = Kind::Other;
    std::basic_string_view<NativePath::value_type> name; // valid during the visit only
    std::uint64_t size = 0;
    FileIdentity identity;
    bool linked = false; // another name may lead to the same file
    bool known = true; // the identity tells the file from all others
};

} // namespace tarvenix
