#include "report/FileAttributes.h"

#include <QFile>

#ifdef __linux__
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <vector>
#endif

namespace tarvenix {

#ifdef __linux__

namespace {

using Attributes = std::map<std::string, std::string>;

// Runs a list or get call of the *xattr family with a buffer that grows until the answer fits
// (another process may make it grow between the size query and the call).
template <typename Call>
std::optional<std::string> askWithGrowingBuffer(Call call)
{
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string buffer(static_cast<std::size_t>(size), '\0');
        const ssize_t filled = call(buffer.data(), buffer.size());
        if (filled >= 0) {
            buffer.resize(static_cast<std::size_t>(filled));
            return buffer;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
}

// Every extended attribute, name to value. A file system without extended attributes has
// none; nothing at all when they cannot be read.
template <typename List, typename Get>
std::optional<Attributes> readAttributes(List list, Get get)
{
    const std::optional<std::string> names = askWithGrowingBuffer(list);
    if (!names)
        return errno == ENOTSUP ? std::optional<Attributes>(Attributes{}) : std::nullopt;
    Attributes attributes;
    for (std::size_t start = 0; start < names->size();) {
        const std::size_t end = names->find('\0', start);
        const std::string name = names->substr(start, end - start);
        start = end == std::string::npos ? names->size() : end + 1;
        const std::optional<std::string> value = askWithGrowingBuffer(
            [&](char *into, std::size_t size) { return get(name.c_str(), into, size); });
        if (value)
            attributes.emplace(name, *value);
        else if (errno != ENODATA) // ENODATA: removed since the listing
            return std::nullopt;
    }
    return attributes;
}

std::optional<Attributes> attributesOf(const QByteArray &path)
{
    return readAttributes(
        [&](char *into, std::size_t size) { return ::listxattr(path.constData(), into, size); },
        [&](const char *name, char *into, std::size_t size) {
            return ::getxattr(path.constData(), name, into, size);
        });
}

std::optional<Attributes> attributesOf(int fd)
{
    return readAttributes(
        [&](char *into, std::size_t size) { return ::flistxattr(fd, into, size); },
        [&](const char *name, char *into, std::size_t size) {
            return ::fgetxattr(fd, name, into, size);
        });
}

constexpr mode_t kModeBits = 07777;

} // namespace

bool FileAttributes::carryOver(const QString &fromPath, const struct stat &from, int to)
{
    const std::optional<Attributes> wanted = attributesOf(QFile::encodeName(fromPath));
    if (!wanted)
        return false;
    // The group before the mode: a change of group clears the setgid bit.
    if (::fchown(to, static_cast<uid_t>(-1), from.st_gid) != 0)
        return false;
    const std::optional<Attributes> present = attributesOf(to);
    if (!present)
        return false;
    for (const auto &[name, value] : *present) {
        if (!wanted->contains(name) && ::fremovexattr(to, name.c_str()) != 0)
            return false;
    }
    for (const auto &[name, value] : *wanted) {
        const auto found = present->find(name);
        if (found != present->end() && found->second == value)
            continue; // a label the system gave the new file already, say
        if (::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    // The mode last: it also sets the ACL's mask to the group bits, as the old file has it.
    if (::fchmod(to, from.st_mode & kModeBits) != 0)
        return false;

    // The system may clear a bit or drop an attribute without a word (setgid for a group the
    // caller is not in), so only what reads back counts.
    struct stat now = {};
    return ::fstat(to, &now) == 0 && (now.st_mode & kModeBits) == (from.st_mode & kModeBits)
        && now.st_gid == from.st_gid && attributesOf(to) == wanted;
}

#else

// Elsewhere the attributes are not known here, so nothing is claimed to be carried over.
bool FileAttributes::carryOver(const QString &, const struct stat &, int)
{
    return false;
}

#endif

} // namespace tarvenix
