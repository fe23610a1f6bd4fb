#pragma once

#include "posix/FileIdentity.h"
#include "path/NativePath.h"

#include <cstdint>
#include <string_view>

namespace tarvenix {

// What a folder listing or a look at a caller's path found, as the scan's rules need it.
struct FolderEntry {
    enum class Kind {
        File, // a regular file: size, allocated and identity are set
        Folder, // a folder to walk: name is set (in a listing)
        Other, // counts nothing: a link, a device, a FIFO, a socket
        Unreadable, // could not be looked at
    };
    Kind kind = Kind::Other;
    std::basic_string_view<NativePath::value_type> name; // valid during the visit only
    std::uint64_t size = 0; // the byte length
    std::uint64_t allocated = 0; // the space the file takes on its volume, in bytes
    FileIdentity identity;
    bool linked = false; // another name may lead to the same file
    bool known = true; // the identity tells the file from all others
};

} // namespace tarvenix
