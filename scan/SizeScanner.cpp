#include "scan/SizeScanner.h"

#include "posix/FileDescriptor.h"

#include <dirent.h>
#include <fcntl.h>
#include <mntent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

namespace tarvenix {

namespace {

// A folder still to be walked: the entry `name` of the open folder `parent`; without a parent,
// a path given by the caller, which may be a symbolic link to a folder.
struct PendingFolder {
    std::shared_ptr<FileDescriptor> parent;
    std::string name;
};

// What one thread counted in one folder, added to the shared figures when the folder is done.
struct Tally {
    ByteCount bytes;
    std::uint64_t files = 0;
    std::uint64_t unreadable = 0;
};

// The identity of a file on this machine: its device and inode numbers.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
};

FileIdentity identityOf(const struct stat &status)
{
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

// The files or folders met so far, which both threads fill at once. insert() gives true when
// the identity is new; of two threads inserting the same one, exactly one gets true.
class FileIdentitySet
{
public:
    bool insert(FileIdentity identity)
    {
        const std::lock_guard lock(mutex_);
        return identities_.insert(identity).second;
    }

private:
    struct Hash {
        std::size_t operator()(const FileIdentity &identity) const noexcept
        {
            // Inode numbers are dense and devices few: mix both so that the buckets fill evenly.
            std::uint64_t h = identity.inode * 0x9E3779B97F4A7C15ULL
                              ^ (identity.device + 0x632BE59BD9B4E019ULL);
            h ^= h >> 29;
            return static_cast<std::size_t>(h);
        }
    };
    // One lock is enough: the scan's two threads spend their time in system calls, not here.
    std::mutex mutex_;
    std::unordered_set<FileIdentity, Hash> identities_;
};

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Calls visit(name, type) for each entry of the open folder `descriptor` but "." and "..", in
// the order the file system keeps them, until it returns false. `type` is the entry's d_type
// (DT_REG, DT_DIR, ..., DT_UNKNOWN where the file system does not tell). False when the
// listing broke off. The descriptor stays open; `name` is valid during the call only.
//
// getdents64 into a buffer of its own spares the allocation and the checks of a directory
// stream, and the system calls that open and close one, for every folder.
template <typename Visit>
bool listEntries(int descriptor, Visit visit)
{
    alignas(8) char buffer[32768];
    for (;;) {
        const ssize_t filled = ::getdents64(descriptor, buffer, sizeof buffer);
        if (filled <= 0)
            return filled == 0;
        for (ssize_t offset = 0; offset < filled;) {
            // The kernel aligns every record to 8 bytes within the buffer.
            const auto *record = reinterpret_cast<const dirent64 *>(buffer + offset);
            offset += record->d_reclen;
            if (!isDotOrDotDot(record->d_name) && !visit(record->d_name, record->d_type))
                return true;
        }
    }
}

// Whether anything but a folder is mounted anywhere on this system: a file bind-mounted onto
// another, as containers do with /etc/hosts. Such a file has the device, inode and single link
// of its original, so only a check of every file's identity tells the two apart. True where
// the mounts cannot be read.
bool anyFileMounted()
{
    // getmntent decodes the blanks, tabs, line breaks and backslashes that the kernel writes
    // as \ooo in a mount point. A line longer than the buffer loses its end, so the buffer has
    // room for a source and a mount point of the longest path, each written all in escapes.
    const std::unique_ptr<FILE, decltype(&::endmntent)> mounts(::setmntent("/proc/self/mounts", "re"),
                                                               &::endmntent);
    if (!mounts)
        return true;
    std::vector<char> line(8 * PATH_MAX + 1024);
    mntent mount;
    while (::getmntent_r(mounts.get(), &mount, line.data(), static_cast<int>(line.size()))) {
        struct stat status;
        if (::stat(mount.mnt_dir, &status) == 0 && !S_ISDIR(status.st_mode))
            return true;
    }
    return false;
}

} // namespace

std::string ByteCount::digits() const
{
    __extension__ using Wide = unsigned __int128; // GCC's and Clang's 128-bit integer
    Wide value = (static_cast<Wide>(high) << 64) | low;
    std::string digits;
    do {
        digits.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    std::reverse(digits.begin(), digits.end());
    return digits;
}

// The shared state of one scan. Folders wait on one stack; each thread takes one, lists it,
// stats its files, keeps one of the subfolders it found to go on with and leaves the others on
// the stack. Pending folders hold their parent open, so every folder is opened relative to its
// parent's descriptor with O_NOFOLLOW and no path is ever resolved twice; depth-first order keeps
// the number of open folders near the depth of the tree.
class SizeScanner::Walk
{
public:
    explicit Walk(SizeScanner &scanner) : scanner_(scanner) {}

    // Counts the caller's paths themselves: files at once, folders onto the stack.
    void start(const std::vector<NativePath> &paths)
    {
        Tally tally;
        bool anyFile = false;
        bool anyFolder = false;
        for (const NativePath &path : paths) {
            struct stat status;
            if (::stat(path.c_str(), &status) != 0) {
                ++tally.unreadable;
            } else if (S_ISREG(status.st_mode)) {
                anyFile = true;
                if (files_.insert(identityOf(status)))
                    count(status, tally);
            } else if (S_ISDIR(status.st_mode)) {
                anyFolder = true;
                pending_.push_back({nullptr, path});
            }
        }
        // A file of one name can still be met twice: given by its own path and also in a given
        // folder, or bind-mounted onto another name. Then every file met in the folders is
        // checked against the files seen, not only the hard-linked ones.
        checkEveryFile_ = anyFolder && (anyFile || anyFileMounted());
        publish(tally);
    }

    // Walks folders until none is left or the scan stops; run by every thread.
    void work() noexcept
    {
        bool busy = false;
        try {
            PendingFolder current;
            std::vector<PendingFolder> found;
            for (;;) {
                if (!busy) {
                    std::unique_lock lock(mutex_);
                    wake_.wait(lock, [this] { return !pending_.empty() || busy_ == 0 || stopping(); });
                    if (pending_.empty() || stopping()) {
                        wake_.notify_all();
                        return;
                    }
                    current = std::move(pending_.back());
                    pending_.pop_back();
                    busy = true;
                    ++busy_;
                }
                Tally tally;
                listFolder(current, found, tally);
                publish(tally);
                current = {};
                const bool goOn = !found.empty() && !stopping();
                if (goOn) {
                    current = std::move(found.back());
                    found.pop_back();
                }
                if (!goOn || !found.empty()) {
                    const std::lock_guard lock(mutex_);
                    if (!stopping()) {
                        for (PendingFolder &folder : found)
                            pending_.push_back(std::move(folder));
                    }
                    if (!goOn) {
                        busy = false;
                        --busy_;
                    }
                    wake_.notify_all();
                }
                found.clear();
            }
        } catch (...) {
            // Only std::bad_alloc can come here.
            failed_.store(true, std::memory_order_relaxed);
            const std::lock_guard lock(mutex_);
            if (busy)
                --busy_;
            wake_.notify_all();
        }
    }

    bool failed() const noexcept { return failed_.load(std::memory_order_relaxed); }
    std::uint64_t unreadable() const noexcept { return unreadable_.load(std::memory_order_relaxed); }

private:
    bool stopping() const noexcept
    {
        return scanner_.cancelled_.load(std::memory_order_relaxed) || failed_.load(std::memory_order_relaxed);
    }

    static void count(const struct stat &status, Tally &tally) noexcept
    {
        tally.bytes.add(static_cast<std::uint64_t>(status.st_size));
        ++tally.files;
    }

    void publish(const Tally &tally) noexcept
    {
        if (tally.files != 0) {
            scanner_.files_.fetch_add(tally.files, std::memory_order_relaxed);
            const std::uint64_t before = scanner_.bytes_.fetch_add(tally.bytes.low, std::memory_order_relaxed);
            const std::uint64_t carry = before + tally.bytes.low < before ? 1 : 0;
            if (tally.bytes.high + carry != 0)
                scanner_.bytesHigh_.fetch_add(tally.bytes.high + carry, std::memory_order_relaxed);
        }
        if (tally.unreadable != 0)
            unreadable_.fetch_add(tally.unreadable, std::memory_order_relaxed);
    }

    void listFolder(const PendingFolder &folder, std::vector<PendingFolder> &found, Tally &tally)
    {
        // Below the caller's paths a symbolic link is never followed, not even when it was a
        // folder a moment ago.
        const int at = folder.parent ? folder.parent->get() : AT_FDCWD;
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (folder.parent ? O_NOFOLLOW : 0);
        FileDescriptor opened(::openat(at, folder.name.c_str(), flags));
        if (!opened) {
            ++tally.unreadable;
            return;
        }
        const auto directory = std::make_shared<FileDescriptor>(std::move(opened));
        const int descriptor = directory->get();
        // A folder met twice (given twice, given inside another given one, or mounted twice)
        // is walked once; this also ends a loop of mounts.
        struct stat status;
        if (::fstat(descriptor, &status) != 0) {
            ++tally.unreadable;
            return;
        }
        if (!folders_.insert(identityOf(status)))
            return;

        const bool complete = listEntries(descriptor, [&](const char *name, unsigned char type) {
            if (stopping())
                return false;
            if (type == DT_DIR) {
                found.push_back({directory, name});
                return true;
            }
            // Links, FIFOs, sockets and devices count nothing and need no stat.
            if (type != DT_REG && type != DT_UNKNOWN)
                return true;
            if (::fstatat(descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                ++tally.unreadable;
                return true;
            }
            if (S_ISREG(status.st_mode)) {
                if ((status.st_nlink > 1 || checkEveryFile_) && !files_.insert(identityOf(status)))
                    return true;
                count(status, tally);
            } else if (S_ISDIR(status.st_mode)) {
                found.push_back({directory, name});
            }
            return true;
        });
        // A listing that broke off still counts the entries before.
        if (!complete)
            ++tally.unreadable;
    }

    SizeScanner &scanner_;
    FileIdentitySet files_;
    FileIdentitySet folders_;
    bool checkEveryFile_ = false;
    std::atomic<bool> failed_{false};
    std::atomic<std::uint64_t> unreadable_{0};

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<PendingFolder> pending_;
    unsigned busy_ = 0;
};

SizeScanner::SizeScanner(unsigned threads) noexcept : threads_(threads == 0 ? 1 : threads) {}

ScanResult SizeScanner::scan(const std::vector<NativePath> &paths) noexcept
{
    ScanResult result;
    bool failed = false;
    try {
        Walk walk(*this);
        if (!isCancelled()) {
            walk.start(paths);
            std::vector<std::jthread> helpers;
            helpers.reserve(threads_ - 1);
            for (unsigned i = 1; i < threads_; ++i) {
                try {
                    helpers.emplace_back([&walk] { walk.work(); });
                } catch (const std::system_error &) {
                    break; // fewer threads then, the same result
                }
            }
            walk.work();
        }
        // The helpers have joined here.
        failed = walk.failed();
        result.unreadable = walk.unreadable();
    } catch (...) {
        failed = true;
    }
    const ScanProgress counted = progress();
    result.files = counted.files;
    result.bytes = counted.bytes;
    result.status = isCancelled() ? ScanStatus::Cancelled : failed ? ScanStatus::Failed : ScanStatus::Complete;
    return result;
}

void SizeScanner::cancel() noexcept
{
    cancelled_.store(true, std::memory_order_relaxed);
}

bool SizeScanner::isCancelled() const noexcept
{
    return cancelled_.load(std::memory_order_relaxed);
}

ScanProgress SizeScanner::progress() const noexcept
{
    return {files_.load(std::memory_order_relaxed),
            {bytes_.load(std::memory_order_relaxed), bytesHigh_.load(std::memory_order_relaxed)}};
}

} // namespace tarvenix
