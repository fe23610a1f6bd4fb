#pragma once

#include <array>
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
    struct Shard {
        std::mutex mutex;
        std::unordered_set<FileIdentity, Hash> identities;
    };
    // Independent locks, so that two threads seldom wait for each other.
    std::array<Shard, 16> shards_;
};

} // namespace tarvenix
