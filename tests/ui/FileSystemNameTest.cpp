// Which file system a path is on, read from a mount table, never from the path's file system.

#include "ui/FileSystemName.h"

#include <gtest/gtest.h>

using namespace tarvenix;

TEST(FileSystemName, LongestMountPointThatHoldsThePath)
{
    // The fifth field is the mount point, the value expected back; the fourth ("/datos" in the
    // cifs line) is a folder within the mounted file system. Octal escapes stand for bytes: \040 a
    // space, \134 a backslash, \011 a tab. The last line has no line break and must still be read.
    const std::string_view mountInfo = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                                       "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
                                       "24 22 0:30 / /media/usb rw - vfat /dev/sdb1 rw\n"
                                       "25 22 0:31 / /media/usb\\040key rw - vfat /dev/sdc1 rw\n"
                                       "26 22 0:32 /datos /home/ana/red rw - cifs //nas/datos rw\n"
                                       "27 22 0:33 / /a\\134b\\011c rw - tmpfs tmpfs rw\n"
                                       "28 22 0:34 / /x\\12y rw - tmpfs tmpfs rw";
    // A mount point holds a path only up to a whole name: "/media/usbx/a" goes to "/", not to
    // "/media/usb".
    struct Row {
        const char *path;
        const char *fileSystem;
    };
    // clang-format off
    const Row rows[] = {
        {"/media/usb/fotos/a.jpg", "/media/usb"},
        {"/media/usb",             "/media/usb"},
        {"/media/usb key/a",       "/media/usb key"},
        {"/media/usbx/a",          "/"},
        {"/home/ana/red/docs/b",   "/home/ana/red"},
        {"/a\\b\tc/d",             "/a\\b\tc"},
        {"/x\\12y/z",              "/x\\12y"}, // no escape: two digits only
        {"/proc/self",             "/proc"},
        {"/etc/passwd",            "/"},
        {"/",                      "/"},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(FileSystemName::fromMountInfo(mountInfo, row.path), row.fileSystem) << row.path;
    // Reads the running system's own table, so /proc must be mounted there.
    EXPECT_EQ(FileSystemName::of("/proc/self/fd"), "/proc");
}
