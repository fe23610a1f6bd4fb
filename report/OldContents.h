#pragma once

#include <QString>

#include <sys/types.h>

#include <cstddef>
#include <memory>
#include <string>

class QTemporaryFile;

namespace tarvenix {

// The part of a file's old contents that a rewrite in place is about to cover, and the file's
// old size, kept so that a failed rewrite can put the file back as it was.
//
// Up to kMemoryLimit bytes are kept in memory. More go to a private temporary file (mode 0600)
// beside the file, named after it ("datos.txt~a1B2c3"), or in the system's temporary folder
// when that folder takes no new file; that copy is removed when the OldContents goes, unless
// putting it back failed: then it stays as the only whole copy.
//
//   file of 10 bytes "0123456789", OldContents(fd, 4, ...) keeps "0123" and the size 10;
//   the rewrite writes "abcdef" and fails  ->  putBack(fd, 6) writes "0123" at 0 and cuts
//   the file to 10 bytes: "0123456789" again.
class OldContents
{
public:
    static constexpr std::size_t kMemoryLimit = std::size_t{4} * 1024 * 1024;

    // Keeps the first `length` bytes of the regular file open for reading as `fd`, found at
    // `path`. isKept() tells whether that worked (it fails when the file cannot be read or is
    // shorter than `length`, or no temporary file can be written anywhere).
    OldContents(int fd, std::size_t length, const QString &path);
    ~OldContents();
    OldContents(const OldContents &) = delete;
    OldContents &operator=(const OldContents &) = delete;

    bool isKept() const { return kept_; }

    // Writes back the kept bytes that the rewrite may have covered, the first `touched` ones
    // (no more than were kept), then gives the file its old size again. False when a write or
    // the resizing fails.
    bool putBack(int fd, std::size_t touched);

private:
    bool keepOnDisk(int fd, const QString &folder, const QString &name);

    std::size_t length_ = 0;
    off_t size_ = 0;
    std::string inMemory_;
    std::unique_ptr<QTemporaryFile> onDisk_;
    bool kept_ = false;
};

} // namespace tarvenix
