#include "scan/LinuxFolder.h"

#include "posix/FileIdentityLinux.h"

#include <linux/magic.h>
#include <mntent.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvenix {

namespace {

// st_blocks and stx_blocks count units of 512 bytes, whatever the file system's block size.
constexpr std::uint64_t kBlock = 512;

// The kernel's views of itself and of its devices: their files' sizes are no stored bytes
// (/proc/kcore alone reads as 128 TiB).
bool holdsNoStoredBytes(const struct statfs &system)
{
    // Not in <linux/magic.h>: configfs, mqueue, fusectl.
    constexpr unsigned long kConfigFs = 0x62656570, kMqueue = 0x19800202, kFuseCtl = 0x65735543;
    constexpr unsigned long kKinds[] = {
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
    return std::find(std::begin(kKinds), std::end(kKinds), kind) != std::end(kKinds);
}

} // namespace

FolderEntry LinuxFolder::look(const NativePath &path)
{
    FolderEntry found;
    struct stat status;
    struct statfs system;
    if (::stat(path.c_str(), &status) != 0) {
        found.kind = FolderEntry::Kind::Unreadable;
    } else if (S_ISDIR(status.st_mode)) {
        found.kind = FolderEntry::Kind::Folder;
    } else if (S_ISREG(status.st_mode) &&
               !(::statfs(path.c_str(), &system) == 0 && holdsNoStoredBytes(system))) {
        found.kind = FolderEntry::Kind::File;
        found.size = static_cast<std::uint64_t>(status.st_size);
        found.allocated = static_cast<std::uint64_t>(status.st_blocks) * kBlock;
        found.identity = fileIdentityOf(status);
        found.linked = true;
    }
    return found;
}

// A rotating disk answers one request at a time and pays a seek between two: several threads
// reading at once only make it seek more. The kernel tells through the disk's rotational flag;
// a partition's flag is its disk's. A virtio disk is a file or a volume of the host, and the
// guest cannot know its medium: such a disk always says it rotates, and parallel reads pay
// off on it as on a solid-state one. A file system of no disk (tmpfs, btrfs, NFS, FUSE) has no
// flag and is taken as not rotating.
bool LinuxFolder::onRotatingDisk(const NativePath &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0)
        return false;
    const std::string device = "/sys/dev/block/" + std::to_string(major(status.st_dev)) + ':' +
                               std::to_string(minor(status.st_dev));
    const auto readsOne = [](const std::string &file) {
        char flag = '0';
        const FileDescriptor descriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
        return descriptor && ::read(descriptor.get(), &flag, 1) == 1 && flag == '1';
    };
    std::string disk = device;
    if (::access((disk + "/queue/rotational").c_str(), F_OK) != 0)
        disk += "/.."; // a partition: its folder lies in its disk's
    if (!readsOne(disk + "/queue/rotational"))
        return false;
    char driver[PATH_MAX];
    const ssize_t length = ::readlink((disk + "/device/driver").c_str(), driver, sizeof driver - 1);
    const std::string_view name(driver, length > 0 ? static_cast<std::size_t>(length) : 0);
    return !name.ends_with("/virtio_blk");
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
    identity_ = fileIdentityOf(status);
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
    if (type == DT_DIR) {
        found.kind = FolderEntry::Kind::Folder;
        return found;
    }
    // Only what the count needs: a file system may then spare the rest (a network one the trip to
    // its server, with AT_STATX_DONT_SYNC). AT_NO_AUTOMOUNT as fstatat has it.
    constexpr unsigned kNeeded = STATX_TYPE | STATX_SIZE | STATX_BLOCKS | STATX_INO | STATX_NLINK;
    constexpr int kFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC;
    struct statx status;
    if (::statx(descriptor_.get(), name, kFlags, kNeeded, &status) != 0) {
        // A kernel before 4.11, or a sandbox that refuses statx: fstatat says the same.
        if (errno == ENOSYS || errno == EPERM)
            return entryByStat(name);
        found.kind = FolderEntry::Kind::Unreadable;
    } else if (S_ISREG(status.stx_mode)) {
        found.kind = FolderEntry::Kind::File;
        found.size = status.stx_size;
        found.allocated = status.stx_blocks * kBlock;
        found.identity = {static_cast<std::uint64_t>(makedev(status.stx_dev_major, status.stx_dev_minor)),
                          status.stx_ino, 0};
        found.linked = status.stx_nlink > 1;
    } else if (S_ISDIR(status.stx_mode)) {
        found.kind = FolderEntry::Kind::Folder;
    }
    return found;
}

FolderEntry LinuxFolder::entryByStat(const char *name) const
{
    FolderEntry found;
    found.name = name;
    struct stat status;
    if (::fstatat(descriptor_.get(), name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        found.kind = FolderEntry::Kind::Unreadable;
    } else if (S_ISREG(status.st_mode)) {
        found.kind = FolderEntry::Kind::File;
        found.size = static_cast<std::uint64_t>(status.st_size);
        found.allocated = static_cast<std::uint64_t>(status.st_blocks) * kBlock;
        found.identity = fileIdentityOf(status);
        found.linked = status.st_nlink > 1;
    } else if (S_ISDIR(status.st_mode)) {
        found.kind = FolderEntry::Kind::Folder;
    }
    return found;
}

} // namespace tarvenix
