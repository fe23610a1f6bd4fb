#include "report/ReportFileWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QString>

#ifdef Q_OS_LINUX
#include "posix/FileDescriptor.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#endif

namespace tarvenix {

namespace {

using Outcome = ReportFileWriter::Outcome;

// Writes the bytes through QSaveFile, which renames its new file into place only once every
// byte is out. Unbuffered, so that a failure of the one write shows in its count.
Outcome writeThrough(QSaveFile &file, std::string_view bytes)
{
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        return Outcome::NotWrittenInFull;
    }
    if (!file.commit())
        return file.error() == QFileDevice::RenameError ? Outcome::CannotCreate : Outcome::NotWrittenInFull;
    return Outcome::Written;
}

#ifdef Q_OS_LINUX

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

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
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

bool readAt(int fd, std::string &into)
{
    for (std::size_t done = 0; done < into.size();) {
        const ssize_t count = retried(
            [&] { return ::pread(fd, into.data() + done, into.size() - done, static_cast<off_t>(done)); });
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// True also where the file system offers no such wait (EINVAL).
bool syncData(int fd)
{
    return retried([&] { return ::fdatasync(fd); }) == 0 || errno == EINVAL;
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
std::optional<Outcome> replaceByRename(const char *path, int fd, const struct stat &status, std::string_view bytes)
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
    if (QFile::encodeName(name) != resolved.get() || ::stat(resolved.get(), &now) != 0 || !sameFile(now, status))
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
    if (::fstat(file.handle(), &fresh) != 0 || fresh.st_gid != status.st_gid
        || (fresh.st_mode & 07777) != (status.st_mode & 07777) || hasAttributes(file.handle())) {
        file.cancelWriting();
        return std::nullopt;
    }
    return writeThrough(file, bytes);
}

// Rewrites the regular file `status` in place, so that it stays the same file with all its
// names, owner and attributes. The file is cut to its new size only once every new byte is on
// the device, so that putting the old bytes back never needs more room than the file had.
Outcome rewriteInPlace(const char *path, const struct stat &status, std::string_view bytes)
{
    const FileDescriptor fd(retried([&] { return ::open(path, O_RDWR | kOpenFlags); }));
    struct stat now = {};
    const auto oldSize = static_cast<std::size_t>(status.st_size);
    std::string old(std::min(oldSize, bytes.size()), '\0');
    if (!fd || ::fstat(fd.get(), &now) != 0 || !sameFile(now, status) || !readAt(fd.get(), old))
        return Outcome::CannotCreate;

    std::size_t written = 0;
    if (writeAt(fd.get(), bytes, written) && syncData(fd.get())
        && (bytes.size() >= oldSize || ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0))
        return Outcome::Written;
    std::size_t putBack = 0;
    writeAt(fd.get(), std::string_view(old).substr(0, written), putBack);
    if (::ftruncate(fd.get(), status.st_size) == 0)
        syncData(fd.get());
    return Outcome::NotWrittenInFull;
}

// Opens what `path` names for writing, following symbolic links as the system does (ELOOP for
// links in a circle), without waiting for a FIFO's reader (ENXIO without one). Where nothing
// is, an empty file is made; `created` tells whether this call made it at `path` itself.
FileDescriptor openForWriting(const char *path, bool &created)
{
    constexpr int flags = O_WRONLY | O_NONBLOCK | kOpenFlags;
    created = false;
    FileDescriptor fd(retried([&] { return ::open(path, flags); }));
    if (fd || errno != ENOENT)
        return fd;
    fd = FileDescriptor(retried([&] { return ::open(path, flags | O_CREAT | O_EXCL, 0666); }));
    created = bool(fd);
    if (fd || errno != EEXIST)
        return fd;
    // A dangling symbolic link: open() follows it and makes the file it names.
    return FileDescriptor(retried([&] { return ::open(path, flags | O_CREAT, 0666); }));
}

Outcome writeOpened(const char *path, int fd, bool created, std::string_view bytes)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return Outcome::CannotCreate;
    if (!S_ISREG(status.st_mode))
        return writeStream(fd, bytes);
    // Root may open any file for writing; one without a write bit is read-only all the same.
    if ((status.st_mode & 0222) == 0 && !created)
        return Outcome::CannotCreate;
    if (const std::optional<Outcome> replaced = replaceByRename(path, fd, status, bytes))
        return *replaced;
    return rewriteInPlace(path, status, bytes);
}

#endif

} // namespace

ReportFileWriter::Outcome ReportFileWriter::write(const std::string &path, std::string_view bytes)
{
#ifdef Q_OS_LINUX
    bool created = false;
    const FileDescriptor fd = openForWriting(path.c_str(), created);
    if (!fd)
        return Outcome::CannotCreate;
    const Outcome outcome = writeOpened(path.c_str(), fd.get(), created, bytes);
    if (outcome != Outcome::Written && created)
        ::unlink(path.c_str());
    return outcome;
#else
    QSaveFile file(QString::fromUtf8(path));
    // A folder that takes no new file still lets the file be written in place.
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return Outcome::CannotCreate;
    return writeThrough(file, bytes);
#endif
}

} // namespace tarvenix
