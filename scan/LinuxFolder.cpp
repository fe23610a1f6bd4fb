#include "scan/LinuxFolder.h"

#include <linux/magic.h>
#include <mntent.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

namespace tarvenix {

namespace {

// The kernel's views of itself and of its devices: their files' sizes are no stored bytes
// (/proc/kcore alone reads as 128 TiB).
bool holdsNoStoredBytes(const struct statfs &system)
{
    // Not in <linux/magic.h>: configfs, mqueue, fusectl.
    constexpr unsigned long kConfigFs = 0x62656570, kMqueue = 0x19800202, kFuseCtl = 0x65735543;
    constexpr unsigned long kinds[] = {
        PROC_SUPER_MAGIC,
        SYSFS_MAGIC,
        CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC,
        DEBUGFS_MAGIC,
        TRACEFS_MAGIC,
        SECURITYFS_MAGIC,
        kConfigFs,
        EFIVARFS_MAGIC,
        BPF_FS_MAGIC,
        PSTOREFS_MAGIC,
        DEVPTS_SUPER_MAGIC,
        kMqueue,
        kFuseCtl,
        SELINUX_MAGIC,
        SMACK_MAGIC,
        AAFS_MAGIC,
        BINFMTFS_MAGIC,
        RDTGROUP_SUPER_MAGIC,
        NSFS_MAGIC,
        BINDERFS_SUPER_MAGIC,
        XENFS_SUPER_MAGIC,
        OPENPROM_SUPER_MAGIC,
        USBDEVICE_SUPER_MAGIC,
    };
    // f_type is signed on some systems; the magic numbers are 32 bits.
    const auto kind = static_cast<unsigned long>(system.f_type) & 0xFFFF'FFFFUL;
    return std::find(std::begin(kinds), std::end(kinds), kind) != std::end(kinds);
}

} // namespace

FolderEntry LinuxFolder::look(const NativePath &path)
{
    FolderEntry found;
    struct stat status;
    struct statfs system;
    if (::stat(path.c_str(), &status) != 0)
        found.kind = FolderEntry::Kind::Unreadable;
    else if (S_ISDIR(status.st_mode))
        found.kind = FolderEntry::Kind::Folder;
    else if (S_ISREG(status.st_mode) && !(::statfs(path.c_str(), &system) == 0 && holdsNoStoredBytes(system)))
        found = {FolderEntry::Kind::File,  {},   static_cast<std::uint64_t>(status.st_size),
                 FileIdentity::of(status), true, true};
    return found;
}

// Anything but a folder mounted anywhere: a file bind-mounted onto another, as containers do
// with /etc/hosts. Such a file has the device, inode and single link of its original, so only a
// check of every file's identity tells the two apart.
bool LinuxFolder::filesMayBeMounted()
{
    // getmntent decodes the blanks, tabs, line breaks and backslashes that the kernel writes
    // as \ooo in a mount point. A line longer than the buffer loses its end, so the buffer has
    // room for a source and a mount point of the longest path, each written all in escapes.
    const std::unique_ptr<FILE, decltype(&::endmntent)> mounts(::setmntent("/proc/self/mounts", "re"),
                                                               &::endmntent);
    if (!mounts)
        return true;
    std::vector<char> line(8 * PATH_MAX + 1024);
    mntent mount;
    while (::getmntent_r(mounts.get(), &mount, line.data(), static_cast<int>(line.size()))) {
        struct stat status;
        if (::stat(mount.mnt_dir, &status) == 0 && !S_ISDIR(status.st_mode))
            return true;
    }
    return false;
}

LinuxFolder::Opening LinuxFolder::open(const LinuxFolder *parent, const NativePath &name)
{
    const int at = parent ? parent->descriptor_.get() : AT_FDCWD;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (parent ? O_NOFOLLOW : 0);
    descriptor_ = FileDescriptor(::openat(at, name.c_str(), flags));
    struct stat status;
    if (!descriptor_ || ::fstat(descriptor_.get(), &status) != 0)
        return Opening::Unreadable;
    identity_ = FileIdentity::of(status);
    struct statfs system;
    const bool newVolume = !parent || identity_.volume != parent->identity_.volume;
    if (newVolume && ::fstatfs(descriptor_.get(), &system) == 0 && holdsNoStoredBytes(system))
        return Opening::Skipped;
    return Opening::Opened;
}

FolderEntry LinuxFolder::entry(const char *name, unsigned char type) const
{
    FolderEntry found;
    found.name = name;
    struct stat status;
    if (type == DT_DIR)
        found.kind = FolderEntry::Kind::Folder;
    else if (::fstatat(descriptor_.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        found.kind = FolderEntry::Kind::Unreadable;
    else if (S_ISREG(status.st_mode))
        found = {FolderEntry::Kind::File,
                 name,
                 static_cast<std::uint64_t>(status.st_size),
                 FileIdentity::of(status),
                 status.st_nlink > 1,
                 true};
    else if (S_ISDIR(status.st_mode))
        found.kind = FolderEntry::Kind::Folder;
    return found;
}

} // namespace tarvenix
