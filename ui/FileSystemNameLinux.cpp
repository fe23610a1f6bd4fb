/*
 * Names a path's file system by comparing text with the kernel's mount table. of() makes the path
 * absolute, reads the whole table and hands both to fromMountInfo(), which goes through it line by
 * line, decodes each mount point and keeps the longest one that holds the path.
 */
#include "ui/FileSystemName.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace tarvenix {

namespace {

// The mount point field, whose space, tab, newline and backslash the kernel writes as "\ooo".
std::string decoded(std::string_view field)
{
    std::string text;
    for (std::size_t at = 0; at < field.size(); ++at) {
        // Three octal digits must follow the backslash, or it is copied as it stands. "\040" gives
        // 0 * 64 + 4 * 8 + 0 = 32, a space.
        if (field[at] == '\\' && at + 3 < field.size()) {
            const std::string_view digits = field.substr(at + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string_view::npos) {
                text += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 + (digits[2] - '0'));
                at += 3;
                continue;
            }
        }
        text += field[at];
    }
    return text;
}

bool holds(const std::string &mountPoint, const NativePath &path)
{
    // Root already ends in the slash that the test below expects after the mount point.
    if (mountPoint == "/")
        return true;
    // A whole name has to match: "/media/usb" holds "/media/usb/a" but not "/media/usb2/a".
    return path.starts_with(mountPoint) &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

} // namespace

NativePath FileSystemName::fromMountInfo(std::string_view mountInfo, const NativePath &path)
{
    NativePath longest = "/";
    while (!mountInfo.empty()) {
        const std::size_t end = mountInfo.find('\n');
        std::string_view line = mountInfo.substr(0, end);
        // On a last line without a newline, end + 1 would wrap to 0, remove nothing and loop
        // forever.
        mountInfo.remove_prefix(end == std::string_view::npos ? mountInfo.size() : end + 1);
        // Mount ID, parent ID, major:minor, root, then the mount point.
        for (int field = 0; field < 4 && !line.empty(); ++field)
            line.remove_prefix(std::min(line.size(), line.find(' ') + 1));
        const std::string mountPoint = decoded(line.substr(0, line.find(' ')));
        if (!mountPoint.empty() && mountPoint.size() > longest.size() && holds(mountPoint, path))
            longest = mountPoint;
    }
    return longest;
}

NativePath FileSystemName::of(const NativePath &path)
{
    NativePath absolute = path;
    if (!path.starts_with('/')) {
        // The kernel's own name of the working folder: no question to its file system.
        const std::unique_ptr<char, decltype(&std::free)> folder(::getcwd(nullptr, 0), &std::free);
        absolute = std::string(folder ? folder.get() : "/") + "/" + path;
    }
    // A table that cannot be opened reads as empty text, which makes the result "/".
    std::ifstream table("/proc/self/mountinfo");
    const std::string mountInfo{std::istreambuf_iterator<char>(table), std::istreambuf_iterator<char>()};
    return fromMountInfo(mountInfo, absolute);
}

} // namespace tarvenix
