#include "report/ReportFileWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#include "posix/FileDescriptor.h"
#include "posix/FileIdentity.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>

namespace tarvenix {

namespace {

using Outcome = ReportFileWriter::Outcome;

constexpr int kOpenFlags = O_NOCTTY | O_CLOEXEC;

template <typename Call>
auto retried(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// True when the file has extended attributes (ACLs included), or where that cannot be told.
bool hasAttributes(int fd)
{
    const ssize_t size = ::flistxattr(fd, nullptr, 0);
    return size != 0 && !(size < 0 && errno == ENOTSUP);
}

// Writes the whole of `bytes` at offset 0; `written` tells how far it got.
bool writeAt(int fd, std::string_view bytes, std::size_t &written)
{
    for (written = 0; written < bytes.size();) {
        const ssize_t count = retried([&] {
            return ::pwrite(fd, bytes.data() + written, bytes.size() - written, static_cast<off_t>(written));
        });
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// Reads from offset 0 until `into` is full or the file ends; `into` keeps what was read.
bool readAt(int fd, std::string &into)
{
    std::size_t done = 0;
    for (ssize_t count = 1; done < into.size() && count > 0; done += static_cast<std::size_t>(count)) {
        count = retried(
            [&] { return ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(done)); });
        if (count < 0)
            return false;
    }
    into.resize(done);
    return true;
}

// True also where the file system offers no such wait (EINVAL).
bool syncData(int fd)
{
    return retried([&] { return ::fdatasync(fd); }) == 0 || errno == EINVAL;
}

// Makes the entry of `name` in its folder last: a new name, or a file renamed over an old one.
bool syncFolder(const std::string &name)
{
    const std::size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : name.substr(0, slash);
    const FileDescriptor fd(
        retried([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | kOpenFlags); }));
    return fd && (retried([&] { return ::fsync(fd.get()); }) == 0 || errno == EINVAL);
}

// True when a write would make the kernel take something from the file: its capabilities
// (security.capability), or its set-id bits when this process may not keep them (CAP_FSETID).
bool strippedByWriting(int fd, const struct stat &status)
{
    if (::fgetxattr(fd, "security.capability", nullptr, 0) >= 0)
        return true;
    if ((status.st_mode & (S_ISUID | S_ISGID)) == 0)
        return false;
    __user_cap_header_struct header = {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    return ::syscall(SYS_capget, &header, data) != 0 ||
           (data[CAP_FSETID / 32].effective & (1U << (CAP_FSETID % 32))) == 0;
}

// A FIFO, a device or a socket, opened without blocking. A reader that stops reading for
// kStallLimit ends the write; one that goes away makes it fail with EPIPE.
Outcome writeStream(int fd, std::string_view bytes)
{
    using Clock = std::chrono::steady_clock;
    auto lastProgress = Clock::now();
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
            lastProgress = Clock::now();
            continue;
        }
        if (count == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
            return Outcome::NotWrittenInFull;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            ReportFileWriter::kStallLimit - (Clock::now() - lastProgress));
        pollfd ready = {fd, POLLOUT, 0};
        if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) == 0)
            return Outcome::NotWrittenInFull;
    }
    return Outcome::Written;
}

// Replaces the regular file `status` (reached at `path`) by a new file through QSaveFile, when
// that loses nothing; nullopt, with nothing changed, when it would.
std::optional<Outcome> replaceByRename(const char *path, int fd, const struct stat &status,
                                       std::string_view bytes)
{
    if (status.st_nlink != 1 || status.st_uid != ::geteuid() || hasAttributes(fd))
        return std::nullopt;
    // QSaveFile names files by QString: the real path, every link resolved by the system, must
    // come back from the trip the same bytes, naming the same file.
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
    if (!resolved)
        return std::nullopt;
    const QString name = QFile::decodeName(resolved.get());
    struct stat now = {};
    if (QFile::encodeName(name) != resolved.get() || ::stat(resolved.get(), &now) != 0 ||
        FileIdentity::of(now) != FileIdentity::of(status))
        return std::nullopt;
    // QSaveFile's temporary is named after the file with ".XXXXXX" added, which must fit too.
    const std::size_t nameLength = std::strlen(std::strrchr(resolved.get(), '/') + 1);
    const long nameMax = ::fpathconf(fd, _PC_NAME_MAX);
    if (nameMax >= 0 && nameLength + 7 > static_cast<std::size_t>(nameMax))
        return std::nullopt;

    // Fails where the folder takes no new file.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return std::nullopt;
    struct stat fresh = {};
    if (::fstat(file.handle(), &fresh) != 0 || fresh.st_gid != status.st_gid ||
        (fresh.st_mode & 07777) != (status.st_mode & 07777) || hasAttributes(file.handle())) {
        file.cancelWriting();
        return std::nullopt;
    }
    // Unbuffered, so that a failure of the one write shows in its count; synced here, as
    // QSaveFile takes no failure from its own sync.
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !syncData(file.handle())) {
        file.cancelWriting();
        return Outcome::NotWrittenInFull;
    }
    // A rename that fails leaves the file as it was, and often for a reason writing in place
    // does not share: a file that is a mount point (EBUSY, EXDEV), a name the folder's rules
    // keep (EPERM).
    if (!file.commit())
        return file.error() == QFileDevice::RenameError ? std::nullopt
                                                        : std::optional(Outcome::NotWrittenInFull);
    return syncFolder(resolved.get()) ? Outcome::Written : Outcome::NotWrittenInFull;
}

// Rewrites the regular file `status` in place, so that it stays the same file with all its
// names, owner and attributes. It holds exactly `bytes` once cut to their size and synced; the
// size is checked last, as another process may write to the file meanwhile.
Outcome rewriteInPlace(const char *path, const struct stat &status, std::string_view bytes)
{
    const FileDescriptor fd(retried([&] { return ::open(path, O_RDWR | kOpenFlags); }));
    struct stat now = {};
    // What the new bytes cover, read to the file's end as it is now, which may be past the size
    // the fstat() gave.
    std::string old(bytes.size(), '\0');
    if (!fd || ::fstat(fd.get(), &now) != 0 || FileIdentity::of(now) != FileIdentity::of(status) ||
        !readAt(fd.get(), old))
        return Outcome::CannotCreate;
    const off_t oldSize = std::max(now.st_size, static_cast<off_t>(old.size()));
    const auto size = static_cast<off_t>(bytes.size());

    std::size_t written = 0;
    const bool wrote = writeAt(fd.get(), bytes, written);
    const bool cut = wrote && ::ftruncate(fd.get(), size) == 0;
    if (cut && syncData(fd.get()) && ::fstat(fd.get(), &now) == 0 && now.st_size == size)
        return Outcome::Written;

    // The old size comes back only where the file still has the size this save left: bytes that
    // another process added meanwhile stay. A file cut before a failed sync keeps the new size.
    std::size_t putBack = 0;
    writeAt(fd.get(), std::string_view(old).substr(0, written), putBack);
    const off_t left = cut ? size : std::max(oldSize, static_cast<off_t>(written));
    const bool grown = left > oldSize && ::fstat(fd.get(), &now) == 0 && now.st_size == left;
    if (!grown || ::ftruncate(fd.get(), oldSize) == 0)
        syncData(fd.get());
    return Outcome::NotWrittenInFull;
}

// Opens what `path` names for writing, following symbolic links as the system does (ELOOP for
// links in a circle), without waiting for a FIFO's reader (ENXIO without one). Where nothing
// is, a new empty file is made; `created` names it, else stays empty.
FileDescriptor openForWriting(const std::string &path, std::string &created)
{
    constexpr int flags = O_WRONLY | O_NONBLOCK | kOpenFlags;
    FileDescriptor fd(retried([&] { return ::open(path.c_str(), flags); }));
    if (fd || errno != ENOENT)
        return fd;
    // O_EXCL follows no link: a dangling one is followed here, so that the name of the file this
    // call makes is known.
    std::string name = path;
    for (int links = 0; links < 40; ++links) {
        fd = FileDescriptor(retried([&] { return ::open(name.c_str(), flags | O_CREAT | O_EXCL, 0666); }));
        if (fd)
            created = name;
        if (fd || errno != EEXIST)
            return fd;
        char target[PATH_MAX];
        const ssize_t length = ::readlink(name.c_str(), target, sizeof target);
        // No link: another program made the file meanwhile.
        if (length <= 0 || length == sizeof target)
            return FileDescriptor(retried([&] { return ::open(name.c_str(), flags); }));
        const std::size_t slash = target[0] == '/' ? std::string::npos : name.rfind('/');
        name = (slash == std::string::npos ? std::string() : name.substr(0, slash + 1)) +
               std::string(target, static_cast<std::size_t>(length));
    }
    errno = ELOOP;
    return FileDescriptor();
}

// A file this save made, written through the descriptor that made it, or removed again.
Outcome writeNew(const std::string &name, int fd, std::string_view bytes)
{
    std::size_t written = 0;
    if (writeAt(fd, bytes, written) && syncData(fd) && syncFolder(name))
        return Outcome::Written;
    ::unlink(name.c_str());
    return Outcome::NotWrittenInFull;
}

Outcome writeOpened(const char *path, int fd, std::string_view bytes)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return Outcome::CannotCreate;
    if (!S_ISREG(status.st_mode))
        return writeStream(fd, bytes);
    // Root may open any file for writing; one without a write bit is read-only all the same.
    if ((status.st_mode & 0222) == 0 || strippedByWriting(fd, status))
        return Outcome::CannotCreate;
    if (const std::optional<Outcome> replaced = replaceByRename(path, fd, status, bytes))
        return *replaced;
    return rewriteInPlace(path, status, bytes);
}

} // namespace

ReportFileWriter::Result ReportFileWriter::write(const NativePath &path, std::string_view bytes)
{
    std::string created;
    const FileDescriptor fd = openForWriting(path, created);
    if (!fd)
        return {Outcome::CannotCreate, {}};
    return {created.empty() ? writeOpened(path.c_str(), fd.get(), bytes) : writeNew(created, fd.get(), bytes), {}};
}

} // namespace tarvenix
