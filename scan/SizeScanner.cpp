#include "scan/SizeScanner.h"

#include "SystemFolder.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <utility>

namespace tarvenix {

namespace {

using Folder = SystemFolder;

// A folder still to be walked: the entry `name` of the open folder `parent`; without a parent,
// a path given by the caller, which may be a link to a folder.
struct PendingFolder {
    std::shared_ptr<Folder> parent;
    NativePath name;
};

// What one thread counted in one folder, added to the shared figures when the folder is done.
struct Tally {
    ByteCount bytes;
    ByteCount allocated;
    std::uint64_t files = 0;
    std::uint64_t unreadable = 0;
};

// Adds `count` to the pair `low`, `high`, which other threads add to at the same time.
void addShared(std::atomic<std::uint64_t> &low, std::atomic<std::uint64_t> &high, const ByteCount &count)
{
    const std::uint64_t before = low.fetch_add(count.low, std::memory_order_relaxed);
    const std::uint64_t carry = before + count.low < before ? 1 : 0;
    if (count.high + carry != 0)
        high.fetch_add(count.high + carry, std::memory_order_relaxed);
}

// The files or folders met so far, which all threads fill at once. insert() gives true when
// the identity is new; of two threads inserting the same one, exactly one gets true.
class FileIdentitySet
{
public:
    bool insert(const FileIdentity &identity)
    {
        const std::size_t hash = Hash{}(identity);
        // The low bits pick the bucket within a part; the high ones the part.
        Part &part = parts_[hash >> (8 * sizeof hash - kPartBits)];
        const std::lock_guard lock(part.mutex);
        return part.identities.insert(identity).second;
    }

private:
    struct Hash {
        std::size_t operator()(const FileIdentity &identity) const noexcept
        {
            // File numbers are dense and volumes few: mix both so that the buckets fill evenly.
            std::uint64_t h = (identity.file ^ identity.fileHigh) * 0x9E3779B97F4A7C15ULL ^
                              (identity.volume + 0x632BE59BD9B4E019ULL);
            h ^= h >> 29;
            h *= 0xBF58476D1CE4E5B9ULL;
            h ^= h >> 32;
            return static_cast<std::size_t>(h);
        }
    };
    // Parts with a lock each, so that threads meeting hard-linked files at once seldom wait on
    // one another.
    static constexpr unsigned kPartBits = 4;
    struct Part {
        std::mutex mutex;
        std::unordered_set<FileIdentity, Hash> identities;
    };
    std::array<Part, std::size_t{1} << kPartBits> parts_;
};

// The threads a scan of `paths` runs on when the caller leaves the choice to it.
unsigned chooseThreads(const std::vector<NativePath> &paths)
{
    const unsigned processors = std::max(2u, std::thread::hardware_concurrency());
    const bool rotating = std::any_of(paths.begin(), paths.end(), &Folder::onRotatingDisk);
    return rotating ? processors : 4 * processors;
}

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
                    if (!takePending(current))
                        return;
                    busy = true;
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
                if (!goOn || !found.empty())
                    share(found, goOn, busy);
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
    ByteCount allocated() const noexcept
    {
        return {allocated_.load(std::memory_order_relaxed), allocatedHigh_.load(std::memory_order_relaxed)};
    }

private:
    // Waits for a folder on the stack and takes it, counting this thread busy; false when the
    // walk is over or the scan stops.
    bool takePending(PendingFolder &current)
    {
        std::unique_lock lock(mutex_);
        ++idle_;
        wake_.wait(lock, [this] { return !pending_.empty() || busy_ == 0 || stopping(); });
        --idle_;
        if (pending_.empty() || stopping()) {
            wake_.notify_all();
            return false;
        }
        current = std::move(pending_.back());
        pending_.pop_back();
        ++busy_;
        return true;
    }

    // Leaves the folders `found` on the stack for the other threads (none once the scan stops);
    // without one to go on with (`goOn` false), this thread is no longer busy.
    void share(std::vector<PendingFolder> &found, bool goOn, bool &busy)
    {
        const std::lock_guard lock(mutex_);
        if (!stopping()) {
            for (PendingFolder &folder : found)
                pending_.push_back(std::move(folder));
        }
        if (!goOn) {
            busy = false;
            --busy_;
        }
        // Wake as many waiting threads as there are folders for them, or all of them when the
        // walk is over.
        if (busy_ == 0 || stopping() || found.size() >= idle_) {
            wake_.notify_all();
        } else {
            for (std::size_t i = 0; i < found.size(); ++i)
                wake_.notify_one();
        }
    }

    bool stopping() const noexcept
    {
        return scanner_.cancelled_.load(std::memory_order_relaxed) || failed_.load(std::memory_order_relaxed);
    }

    static void count(const FolderEntry &file, Tally &tally) noexcept
    {
        tally.bytes.add(file.size);
        tally.allocated.add(file.allocated);
        ++tally.files;
    }

    void publish(const Tally &tally) noexcept
    {
        if (tally.files != 0) {
            scanner_.files_.fetch_add(tally.files, std::memory_order_relaxed);
            addShared(scanner_.bytes_, scanner_.bytesHigh_, tally.bytes);
            addShared(allocated_, allocatedHigh_, tally.allocated);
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
    std::atomic<std::uint64_t> allocated_{0}; // ByteCount::low
    std::atomic<std::uint64_t> allocatedHigh_{0}; // ByteCount::high

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<PendingFolder> pending_;
    unsigned busy_ = 0; // threads walking a folder
    unsigned idle_ = 0; // threads waiting for one
};

SizeScanner::SizeScanner(unsigned threads) noexcept
    : threads_(threads)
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
            const unsigned threads = threads_ != 0 ? threads_ : chooseThreads(paths);
            std::vector<std::jthread> helpers;
            helpers.reserve(threads - 1);
            for (unsigned i = 1; i < threads; ++i) {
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
        result.allocated = walk.allocated();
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
