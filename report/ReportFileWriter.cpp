#include "report/ReportFileWriter.h"

#include "report/EFCreateError.h"
#include "report/EWriteError.h"

#include <QDir>
#include <QSaveFile>

#include <functional>

#ifdef Q_OS_UNIX
#include "report/FileAttributes.h"
#include "report/FileDescriptor.h"
#include "report/FileIo.h"
#include "report/OldContents.h"
#include "report/SymbolicLinks.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#endif

namespace tarvenix {

namespace {

[[noreturn]] void throwCreateError(const QString &path)
{
    throw EFCreateError(QDir::toNativeSeparators(path).toStdString());
}

enum class Replaced { Yes, WouldLoseSomething };

// Gives the new file (its open descriptor) what the old one had; false when it cannot.
using TakeOn = std::function<bool(int handle)>;

// Writes the bytes to a new file beside `target` and renames it over `target`. With `takeOn`,
// for a file that is there now, the new file first takes on what the old one had; where it
// cannot, or the folder takes no new file, nothing is changed and WouldLoseSomething says so.
// `shown` is the path for the failure message.
Replaced replaceByRename(const QString &target, const TakeOn &takeOn, std::string_view bytes,
                         const QString &shown)
{
    QSaveFile file(target);
#ifndef Q_OS_UNIX
    // Elsewhere a folder that takes no new file still lets the file be written in place.
    file.setDirectWriteFallback(true);
#endif
    // Unbuffered, so that a failure of the one write shows in its count. With buffering, a
    // write that fails while the buffer is flushed at commit() goes unnoticed, and the short
    // temporary file would be renamed over the good one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (takeOn)
            return Replaced::WouldLoseSomething;
        throwCreateError(shown);
    }

    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        throw EWriteError();
    }
    // After the write, which may clear a setuid or setgid bit of the file it goes to.
    if (takeOn && !takeOn(file.handle())) {
        file.cancelWriting();
        return Replaced::WouldLoseSomething;
    }
    if (!file.commit()) {
        // Every byte went out, so only putting the new file in place can have failed.
        if (file.error() == QFileDevice::RenameError)
            throwCreateError(shown);
        throw EWriteError();
    }
    return Replaced::Yes;
}

#ifdef Q_OS_UNIX

// A rename keeps everything only for a file of one name that belongs to the saver: another
// name would keep the old contents, and another owner could not be given the new file.
bool renameCanKeepEverything(const struct stat &status)
{
    return status.st_nlink == 1 && status.st_uid == ::geteuid();
}

// Rewrites the regular file `target` in place, so that it stays the same file with all its
// names, owner and attributes. The old bytes that the new ones cover are kept first, and put
// back when the writing fails. The file is cut to its new size only once every new byte is
// safely written, so that putting it back never needs more room than the file had.
void writeInPlace(const QString &target, std::string_view bytes, const QString &shown)
{
    const FileDescriptor fd(
        ::open(QFile::encodeName(target).constData(), O_RDWR | O_CLOEXEC | O_NOCTTY));
    struct stat status = {};
    if (!fd || ::fstat(fd.get(), &status) != 0)
        throwCreateError(shown);
    const auto oldSize = static_cast<std::size_t>(status.st_size);
    OldContents old(fd.get(), std::min(oldSize, bytes.size()), target);
    if (!old.isKept())
        throwCreateError(shown);

    const std::size_t written = FileIo::writeAll(fd.get(), bytes, 0);
    const bool done = written == bytes.size() && FileIo::syncData(fd.get())
        && (bytes.size() >= oldSize || ::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) == 0);
    if (!done) {
        old.putBack(fd.get(), written);
        throw EWriteError();
    }
}

// Writes to a FIFO, a device or anything else that is no regular file, as it is: it is neither
// replaced, cut short nor copied. Opening does not wait for a reader: a FIFO without one
// cannot be created as a file, as a socket cannot.
void writeDirectly(const QString &target, std::string_view bytes, const QString &shown)
{
    const FileDescriptor fd(::open(QFile::encodeName(target).constData(),
                                   O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd)
        throwCreateError(shown);
    // The write itself waits for the reader to take the bytes.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags == -1 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == -1)
        throwCreateError(shown);
    if (FileIo::writeAll(fd.get(), bytes, FileIo::kCurrentPosition) != bytes.size())
        throw EWriteError();
}

#endif

} // namespace

void ReportFileWriter::write(const QString &path, std::string_view bytes)
{
#ifdef Q_OS_UNIX
    const std::optional<QString> target = SymbolicLinks::finalTarget(path);
    if (!target)
        throwCreateError(path);
    struct stat status = {};
    if (::stat(QFile::encodeName(*target).constData(), &status) != 0) {
        if (errno != ENOENT)
            throwCreateError(path);
        replaceByRename(*target, {}, bytes, path);
        return;
    }
    if (!S_ISREG(status.st_mode)) {
        writeDirectly(*target, bytes, path);
        return;
    }
    const TakeOn takeOn = [&](int handle) {
        return FileAttributes::carryOver(*target, status, handle);
    };
    if (!renameCanKeepEverything(status)
        || replaceByRename(*target, takeOn, bytes, path) == Replaced::WouldLoseSomething)
        writeInPlace(*target, bytes, path);
#else
    replaceByRename(path, {}, bytes, path);
#endif
}

} // namespace tarvenix
