#include "scan/SizeScanner.h"

#ifdef _WIN32
#include "scan/WindowsFolder.h"
#else
#include "scan/LinuxFolder.h"
#endif

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

namespace tarvenix {

namespace {

#ifdef _WIN32
using Folder = WindowsFolder;
#else
using Folder = LinuxFolder;
#endif

// A folder still to be walked: the entry `name` of the open folder `parent`; without a parent,
// a path given by the caller, which may be a link to a folder.
struct PendingFolder {
    std::shared_ptr<Folder> parent;
    NativePath name;
};

// What one thread counted in one folder, added to the shared figures when the folder is done.
struct Tally {
    ByteCount bytes;
    std::uint64_t files = 0;
    std::uint64_t unreadable = 0;
};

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
            // File numbers are dense and volumes few: mix both so that the buckets fill evenly.
            std::uint64_t h = (identity.file ^ identity.fileHigh) * 0x9E3779B97F4A7C15ULL ^
                              (identity.volume + 0x632BE59BD9B4E019ULL);
            h ^= h >> 29;
            return static_cast<std::size_t>(h);
        }
    };
    // One lock is enough: the scan's two threads spend their time in system calls, not here.
    std::mutex mutex_;
    std::unordered_set<FileIdentity, Hash> identities_;
};

} // namespace

// The shared state of one scan. Folders wait on one stack; each thread takes one, lists it,
// counts its files, keeps one of the subfolders it found to go on with and leaves the others on
// the stack. Pending folders hold their parent open; depth-first order keeps the number of open
// folders near the depth of the tree.
class SizeScanner::Walk
{
public:
    explicit Walk(SizeScanner &scanner)
        : scanner_(scanner)
    {
    }

    // Counts the caller's paths themselves: files at once, folders onto the stack.
    void start(const std::vector<NativePath> &paths)
    {
        Tally tally;
        bool anyFile = false;
        bool anyFolder = false;
        for (const NativePath &path : paths) {
            const FolderEntry item = Folder::look(path);
            if (item.kind == FolderEntry::Kind::Unreadable) {
                ++tally.unreadable;
            } else if (item.kind == FolderEntry::Kind::File) {
                anyFile = true;
                if (!item.known || files_.insert(item.identity))
                    count(item, tally);
            } else if (item.kind == FolderEntry::Kind::Folder) {
                anyFolder = true;
                pending_.push_back({nullptr, path});
            }
        }
        // A file of one name can still be met twice: given by its own path and also in a given
        // folder, or bind-mounted onto another name. Then every file met in the folders is
        // checked against the files seen, not only the hard-linked ones.
        checkEveryFile_ = anyFolder && (anyFile || Folder::filesMayBeMounted());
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

    static void count(const FolderEntry &file, Tally &tally) noexcept
    {
        tally.bytes.add(file.size);
        ++tally.files;
    }

    void publish(const Tally &tally) noexcept
    {
        if (tally.files != 0) {
            scanner_.files_.fetch_add(tally.files, std::memory_order_relaxed);
            const std::uint64_t before = scanner_.bytes_.fetch_add(tally.bytes.low,
                                                                   std::memory_order_relaxed);
            const std::uint64_t carry = before + tally.bytes.low < before ? 1 : 0;
            if (tally.bytes.high + carry != 0)
                scanner_.bytesHigh_.fetch_add(tally.bytes.high + carry, std::memory_order_relaxed);
        }
        if (tally.unreadable != 0)
            unreadable_.fetch_add(tally.unreadable, std::memory_order_relaxed);
    }

    void listFolder(const PendingFolder &folder, std::vector<PendingFolder> &found, Tally &tally)
    {
        const auto directory = std::make_shared<Folder>();
        const Folder::Opening opening = directory->open(folder.parent.get(), folder.name);
        if (opening != Folder::Opening::Opened) {
            tally.unreadable += opening == Folder::Opening::Unreadable ? 1 : 0;
            return;
        }
        // A folder met twice (given twice, given inside another given one, or mounted twice)
        // is walked once; this also ends a loop of mounts.
        if (!folders_.insert(directory->identity()))
            return;

        const bool complete = directory->list([&](const FolderEntry &entry) {
            if (stopping())
                return false;
            switch (entry.kind) {
            case FolderEntry::Kind::Folder:
                found.push_back({directory, NativePath(entry.name)});
                break;
            case FolderEntry::Kind::File:
                if (!entry.known || !(entry.linked || checkEveryFile_) || files_.insert(entry.identity))
                    count(entry, tally);
                break;
            case FolderEntry::Kind::Unreadable:
                ++tally.unreadable;
                break;
            case FolderEntry::Kind::Other:
                break;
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

SizeScanner::SizeScanner(unsigned threads) noexcept
    : threads_(threads == 0 ? 1 : threads)
{
}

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
    result.status = isCancelled() ? ScanStatus::Cancelled
                    : failed      ? ScanStatus::Failed
                                  : ScanStatus::Complete;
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
