#include "scan/FileIdentitySet.h"

namespace tarvenix {

std::size_t FileIdentitySet::Hash::operator()(const FileIdentity &identity) const noexcept
{
    // Inode numbers are dense and devices few: mix both so that the buckets fill evenly.
    std::uint64_t h = identity.inode * 0x9E3779B97F4A7C15ULL ^ (identity.device + 0x632BE59BD9B4E019ULL);
    h ^= h >> 29;
    return static_cast<std::size_t>(h);
}

bool FileIdentitySet::insert(FileIdentity identity)
{
    const std::lock_guard lock(mutex_);
    return identities_.insert(identity).second;
}

} // namespace tarvenix
