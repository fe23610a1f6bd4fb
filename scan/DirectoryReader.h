#pragma once

#include <dirent.h>

#include <cstddef>

namespace tarvenix {

// Lists the entries of an open folder, "." and ".." left out, in the order the file system
// keeps them. On Linux it reads with getdents64 into a buffer of its own, which spares the
// allocation and the checks of a directory stream; elsewhere it uses fdopendir/readdir.
//
//   DirectoryReader reader(descriptor);
//   while (const DirectoryReader::Entry *entry = reader.next()) ...
//   if (reader.failed()) ...   // the listing broke off; the entries before were given
//
// `type` is the d_type of the entry (DT_REG, DT_DIR, DT_LNK, ...), DT_UNKNOWN where the file
// system does not tell. The descriptor stays owned by the caller and must outlive the reader;
// an entry is valid until the next call of next().
class DirectoryReader
{
public:
    struct Entry {
        const char *name;
        unsigned char type;
    };

    explicit DirectoryReader(int descriptor) noexcept;
    ~DirectoryReader();
    DirectoryReader(const DirectoryReader &) = delete;
    DirectoryReader &operator=(const DirectoryReader &) = delete;

    const Entry *next() noexcept;
    bool failed() const noexcept { return failed_; }

private:
    Entry entry_{};
    bool failed_ = false;
#ifdef __linux__
    int descriptor_;
    std::size_t filled_ = 0;
    std::size_t offset_ = 0;
    alignas(8) char buffer_[32768];
#else
    DIR *stream_ = nullptr;
#endif
};

} // namespace tarvenix
