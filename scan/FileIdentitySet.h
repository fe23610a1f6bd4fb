#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_set>

namespace tarvenix {

// The identity of a file on this machine: its device and inode numbers, as stat gives them.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

// A set of file identities that several threads fill at once.
//
// insert() gives true when the identity was not in the set yet (and adds it), false when it was;
// of several threads inserting the same identity, exactly one gets true. It may throw
// std::bad_alloc, and nothing else.
//
// Example: insert({2049, 17}) -> true; insert({2049, 17}) -> false; insert({2050, 17}) -> true.
class FileIdentitySet
{
public:
    bool insert(FileIdentity identity);

private:
    struct Hash {
        std::size_t operator()(const FileIdentity &identity) const noexcept;
    };
    // One lock is enough: the scan's two threads spend their time in system calls, not here.
    std::mutex mutex_;
    std::unordered_set<FileIdentity, Hash> identities_;
};

} // namespace tarvenix
