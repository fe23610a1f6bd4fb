#pragma once

#include "posix/FileDescriptor.h"
#include "scan/FolderEntry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace tarvenix {

// The scan's view of Linux: looks at a caller's path, opens a folder, lists it.
//
// Folders are opened relative to their parent's descriptor with O_NOFOLLOW, so no path is
// resolved twice and a link met in a folder is never followed. A folder on a file system whose
// sizes are no stored bytes (proc, sysfs, cgroup, debugfs, ...) is not entered; it is checked
// only where the device changes, so the common path costs no extra call.
//
//   LinuxFolder folder;
//   folder.open(nullptr, "/home/ana") -> Opened; folder.list(visit) calls visit(entry) for
//   each file (stat'ed: size, allocated, identity, linked) and folder (name, not stat'ed), and
//   not for links or FIFOs.
class LinuxFolder
{
public:
    enum class Opening { Opened, Unreadable, Skipped };

    // A caller's path, links followed: File, Folder, Other (also anything on a file system of
    // no stored bytes) or Unreadable.
    static FolderEntry look(const NativePath &path);
    // Whether a file may be bind-mounted onto another name anywhere on this system; true where
    // the mounts cannot be read.
    static bool filesMayBeMounted();
    // Whether `path` lies on a disk that rotates, where reading in several places at once is
    // slower than one place after the other. False where it cannot be told.
    static bool onRotatingDisk(const NativePath &path);

    // Opens the caller's `path` (no parent; a link is followed) or the entry `name` of the
    // open folder `parent` (a link is not). Skipped: a file system of no stored bytes.
    Opening open(const LinuxFolder *parent, const NativePath &name);
    const FileIdentity &identity() const noexcept { return identity_; }

    // Calls visit(const FolderEntry &) for each file, folder and unreadable entry, in the order
    // the file system keeps them, until it returns false. False when the listing broke off.
    //
    // getdents64 into a buffer of its own spares the allocation and the checks of a directory
    // stream, and the system calls that open and close one, for every folder.
    template <typename Visit>
    bool list(Visit visit) const
    {
        alignas(8) char buffer[32768];
        for (;;) {
            const ssize_t filled = ::getdents64(descriptor_.get(), buffer, sizeof buffer);
            if (filled <= 0)
                return filled == 0;
            for (ssize_t offset = 0; offset < filled;) {
                // The kernel aligns every record to 8 bytes within the buffer.
                const auto *record = reinterpret_cast<const dirent64 *>(buffer + offset);
                offset += record->d_reclen;
                // Links, FIFOs, sockets and devices count nothing and need no stat.
                if (isDotOrDotDot(record->d_name) ||
                    (record->d_type != DT_DIR && record->d_type != DT_REG && record->d_type != DT_UNKNOWN))
                    continue;
                if (!visit(entry(record->d_name, record->d_type)))
                    return true;
            }
        }
    }

private:
    static bool isDotOrDotDot(const char *name)
    {
        return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
    }
    FolderEntry entry(const char *name, unsigned char type) const;
    FolderEntry entryByStat(const char *name) const;

    FileDescriptor descriptor_;
    FileIdentity identity_;
};

} // namespace tarvenix
