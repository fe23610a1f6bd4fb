/*
 * Saves the head of a file before it is overwritten, and restores it on request. The constructor
 * records the file's full size, then fills either a string or a temporary file; putBack() tells
 * from `onDisk_` alone which one to read. Copies go by absolute offset, so no descriptor's own
 * position matters.
 */
#include "report/OldContents.h"

#include "report/FileIo.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace tarvenix {

namespace {

constexpr std::size_t kChunk = std::size_t{1} << 20;

// Copies `length` bytes between two descriptors, from offset 0 to offset 0, a chunk at a time.
bool copyBytes(int from, int to, std::size_t length)
{
    std::vector<char> chunk(std::min(length, kChunk));
    for (std::size_t done = 0; done < length;) {
        // The last chunk may be short: 5 MiB and 1 byte take five full rounds and one of a single
        // byte.
        const std::size_t size = std::min(length - done, kChunk);
        const auto offset = static_cast<off_t>(done);
        if (!FileIo::readAll(from, chunk.data(), size, offset)
            || FileIo::writeAll(to, std::string_view(chunk.data(), size), offset) != size)
            return false;
        done += size;
    }
    return true;
}

} // namespace

OldContents::OldContents(int fd, std::size_t length, const QString &path) : length_(length)
{
    struct stat status = {};
    if (::fstat(fd, &status) != 0)
        return;
    size_ = status.st_size;
    if (length <= kMemoryLimit) {
        inMemory_.resize(length);
        kept_ = FileIo::readAll(fd, inMemory_.data(), length, 0);
        return;
    }
    const QFileInfo file(path);
    // The second folder is tried only after the first attempt has failed, be it in creating the
    // file or in copying to it.
    kept_ = keepOnDisk(fd, file.path(), file.fileName())
        || keepOnDisk(fd, QDir::tempPath(), file.fileName());
}

// Defined here because deleting through the unique_ptr needs the complete QTemporaryFile type,
// which the header only declares.
OldContents::~OldContents() = default;

bool OldContents::keepOnDisk(int fd, const QString &folder, const QString &name)
{
    auto copy = std::make_unique<QTemporaryFile>(
        QDir(folder).filePath(name + QStringLiteral("~XXXXXX")));
    if (!copy->open() || !copyBytes(fd, copy->handle(), length_))
        return false;
    // Stored only once complete; on the earlier return `copy` goes out of scope and removes its
    // partial file.
    onDisk_ = std::move(copy);
    return true;
}

bool OldContents::putBack(int fd, std::size_t touched)
{
    const std::size_t length = std::min(touched, length_);
    const bool written = onDisk_
        ? copyBytes(onDisk_->handle(), fd, length)
        : FileIo::writeAll(fd, std::string_view(inMemory_.data(), length), 0) == length;
    // Each step runs only if the one before it worked, so a failed write leaves the file's size
    // alone.
    const bool whole = written && ::ftruncate(fd, size_) == 0 && FileIo::syncData(fd);
    if (!whole && onDisk_)
        onDisk_->setAutoRemove(false);
    return whole;
}

} // namespace tarvenix
