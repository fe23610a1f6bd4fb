#include "report/ReportFileWriter.h"

#include "posix/FileDescriptor.h"
#include "posix/FileIdentityLinux.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace tarvenix {

namespace {

using Outcome = ReportFileWriter::Outcome;
using Result = ReportFileWriter::Result;

constexpr int kOpenFlags = O_NOCTTY | O_CLOEXEC;
constexpr int kMaxLinks = 40;
constexpr std::size_t kChunk = 1 << 16;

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

// Writes the whole of `bytes` at `offset`; `written` tells how far it got.
bool writeAt(int fd, std::string_view bytes, off_t offset, std::size_t &written)
{
    for (written = 0; written < bytes.size();) {
        const ssize_t count = retried([&] {
            return ::pwrite(fd, bytes.data() + written, bytes.size() - written,
                            offset + static_cast<off_t>(written));
        });
        if (count <= 0)
            return false;
        written += static_cast<std::size_t>(count);
    }
    return true;
}

bool writeAt(int fd, std::string_view bytes, off_t offset)
{
    std::size_t written = 0;
    return writeAt(fd, bytes, offset, written);
}

// Reads from `offset` until `into` holds `limit` bytes or the file ends.
bool readAt(int fd, off_t offset, std::size_t limit, std::string &into)
{
    into.clear();
    char chunk[kChunk];
    while (into.size() < limit) {
        const ssize_t count = retried([&] {
            return ::pread(fd, chunk, std::min(sizeof chunk, limit - into.size()),
                           offset + static_cast<off_t>(into.size()));
        });
        if (count < 0)
            return false;
        if (count == 0)
            break;
        into.append(chunk, static_cast<std::size_t>(count));
    }
    return true;
}

// Copies `from` from offset 0 to its end into `to` at offset 0; `copied` tells how far it got.
bool copyAll(int from, int to, off_t &copied)
{
    char chunk[kChunk];
    for (copied = 0;;) {
        const ssize_t count = retried([&] { return ::pread(from, chunk, sizeof chunk, copied); });
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        if (!writeAt(to, std::string_view(chunk, static_cast<std::size_t>(count)), copied))
            return false;
        copied += count;
    }
}

// True also where the file system offers no such wait (EINVAL).
bool syncData(int fd)
{
    return retried([&] { return ::fdatasync(fd); }) == 0 || errno == EINVAL;
}

// Makes the folder's entries last (a new name, a rename, a removal), `file` being a file of
// that folder. A folder this user may not read cannot be opened to be synced: its whole file
// system is synced instead.
bool syncFolder(int folder, int file)
{
    const FileDescriptor fd(
        retried([&] { return ::openat(folder, ".", O_RDONLY | O_DIRECTORY | kOpenFlags); }));
    if (!fd)
        return errno == EACCES && ::syncfs(file) == 0;
    return retried([&] { return ::fsync(fd.get()); }) == 0 || errno == EINVAL;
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

// Where a path leads: its folder, held open (O_PATH) so that every later call is made
// relative to it, and the name in it, with the file opened for writing.
struct Target {
    FileDescriptor folder;
    std::string name;
    // The folder as the user's path names it, with the links of its last component followed
    // by their text; for naming a file left beside the target.
    std::string folderText;
    FileDescriptor file;
    bool created = false;
};

std::string joined(const std::string &folder, std::string_view name)
{
    if (folder.empty())
        return std::string(name);
    return folder.back() == '/' ? folder + std::string(name) : folder + '/' + std::string(name);
}

// The components of `path`, pushed at the front of `pending`; a path that ends with a slash
// ends with ".", so that it names a folder.
void pushComponents(std::string_view path, std::deque<std::string> &pending)
{
    std::vector<std::string> components;
    for (std::size_t start = 0; start <= path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (end > start)
            components.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    if (!path.empty() && path.back() == '/')
        components.emplace_back(".");
    pending.insert(pending.begin(), components.begin(), components.end());
}

// False for a link the kernel's protected_symlinks rule keeps from being followed: in a sticky
// folder that others may write to, one owned by neither this user nor the folder's owner.
bool mayFollow(int folder, const struct stat &link)
{
    struct stat status = {};
    if (::fstat(folder, &status) != 0)
        return false;
    const bool shared = (status.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !shared || link.st_uid == ::geteuid() || link.st_uid == status.st_uid;
}

// The text of the link `name` in `folder`; empty (with errno) where it cannot be read.
std::string linkText(int folder, const std::string &name)
{
    std::string text(PATH_MAX, '\0');
    const ssize_t length = ::readlinkat(folder, name.c_str(), text.data(), text.size());
    if (length <= 0 || static_cast<std::size_t>(length) == text.size()) {
        errno = length == 0 ? ENOENT : length < 0 ? errno : ENAMETOOLONG;
        return {};
    }
    text.resize(static_cast<std::size_t>(length));
    return text;
}

FileDescriptor openFolder(const char *path)
{
    return FileDescriptor(retried([&] { return ::open(path, O_PATH | O_DIRECTORY | kOpenFlags); }));
}

// The folder part of `path` as written: empty for a bare name, "/" for a name in the root.
std::string folderPart(const std::string &path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, std::max<std::size_t>(slash, 1));
}

constexpr int kTargetFlags = O_WRONLY | O_NONBLOCK | O_NOFOLLOW | kOpenFlags;

// Where openTarget() has got to: the folder reached (target.folder), the components still to
// follow, and the links followed and the names looked at again, both bounded.
struct TargetWalk {
    Target target;
    std::deque<std::string> pending;
    int links = 0;
    int retries = 0;
};

// What one step of the walk came to; Failed leaves errno set.
enum class Step { Next, Opened, Failed };

// The name changed between two looks: it is looked at again.
Step lookAgain(TargetWalk &walk, const std::string &name)
{
    walk.pending.push_front(name);
    ++walk.retries;
    return Step::Next;
}

// Nothing is at the last name: a new empty file is made there.
Step createLast(TargetWalk &walk, int folder, const std::string &name)
{
    // O_EXCL follows no link: one planted meanwhile shows as EEXIST and is looked at again.
    walk.target.file = FileDescriptor(
        retried([&] { return ::openat(folder, name.c_str(), kTargetFlags | O_CREAT | O_EXCL, 0666); }));
    if (walk.target.file) {
        walk.target.name = name;
        walk.target.created = true;
        return Step::Opened;
    }
    return errno == EEXIST ? lookAgain(walk, name) : Step::Failed;
}

// The link `name` (`status` its own): its text goes before the components still to follow.
Step followLink(TargetWalk &walk, int folder, const std::string &name, const struct stat &status, bool last)
{
    if (!mayFollow(folder, status)) {
        errno = EACCES;
        return Step::Failed;
    }
    if (++walk.links > kMaxLinks) {
        errno = ELOOP;
        return Step::Failed;
    }
    const std::string text = linkText(folder, name);
    if (text.empty())
        return Step::Failed;
    if (text[0] == '/')
        walk.target.folder = openFolder("/");
    if (last) {
        const std::string textFolder = folderPart(text);
        walk.target.folderText = text[0] == '/'       ? textFolder
                                 : textFolder.empty() ? walk.target.folderText
                                                      : joined(walk.target.folderText, textFolder);
    }
    pushComponents(text, walk.pending);
    return Step::Next;
}

// The folder `name` on the way (`status` as looked at): the walk goes on in it. A failed open
// leaves the walk without a folder.
Step enterFolder(TargetWalk &walk, int folder, const std::string &name, const struct stat &status)
{
    // A link planted since the look opens as itself, and is no folder.
    FileDescriptor next(retried(
        [&] { return ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | kOpenFlags); }));
    if (!next && errno == ENOTDIR && S_ISDIR(status.st_mode))
        return lookAgain(walk, name);
    walk.target.folder = std::move(next);
    return Step::Next;
}

// The last name, where something is: opened for writing.
Step openLast(TargetWalk &walk, int folder, const std::string &name)
{
    walk.target.file = FileDescriptor(retried([&] { return ::openat(folder, name.c_str(), kTargetFlags); }));
    if (walk.target.file) {
        walk.target.name = name;
        return Step::Opened;
    }
    // Replaced by a link or removed since the look.
    if (errno != ELOOP && errno != ENOENT)
        return Step::Failed;
    return lookAgain(walk, name);
}

// The next component: looked at, then made, followed, entered or opened.
Step walkComponent(TargetWalk &walk)
{
    if (walk.pending.empty() || walk.retries > kMaxLinks) {
        errno = walk.pending.empty() ? ENOENT : ELOOP;
        return Step::Failed;
    }
    const std::string name = std::move(walk.pending.front());
    walk.pending.pop_front();
    const bool last = walk.pending.empty();
    const int folder = walk.target.folder.get();
    if (last && (name == "." || name == "..")) {
        errno = EISDIR;
        return Step::Failed;
    }
    struct stat status = {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return last && errno == ENOENT ? createLast(walk, folder, name) : Step::Failed;
    if (S_ISLNK(status.st_mode))
        return followLink(walk, folder, name, status, last);
    return last ? openLast(walk, folder, name) : enterFolder(walk, folder, name, status);
}

// Follows `path` one component at a time, every call relative to the folder reached so far,
// and opens what it names for writing without waiting for a FIFO's reader (ENXIO without one):
// what was looked at is what is opened, whatever is renamed meanwhile. Where nothing is, a new
// empty file is made. Symbolic links are followed as the system follows them (ELOOP past
// kMaxLinks), but for those mayFollow() refuses (EACCES). nullopt, with errno, on failure.
std::optional<Target> openTarget(const std::string &path)
{
    if (path.empty()) {
        errno = ENOENT;
        return std::nullopt;
    }
    TargetWalk walk;
    walk.target.folder = openFolder(path[0] == '/' ? "/" : ".");
    walk.target.folderText = folderPart(path);
    pushComponents(path, walk.pending);
    while (walk.target.folder) {
        const Step step = walkComponent(walk);
        if (step == Step::Opened)
            return std::move(walk.target);
        if (step == Step::Failed)
            break;
    }
    return std::nullopt;
}

// A new file beside `name` in `folder`, made with O_EXCL under a name no other file has:
// ".NAME.KIND-XXXXXX", or ".KIND-XXXXXX" where that would be too long a name.
struct Beside {
    FileDescriptor fd;
    std::string name;
};

// A copy of the old contents, and a new file to be renamed over the old one.
constexpr std::string_view kCopy = "tarvenix-";
constexpr std::string_view kReplacement = "tarvenix-new-";

std::optional<Beside> makeBeside(int folder, const std::string &name, std::string_view kind)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const long nameMax = ::fpathconf(folder, _PC_NAME_MAX);
    const bool fits = nameMax < 0 || 2 + name.size() + kind.size() + 6 <= static_cast<std::size_t>(nameMax);
    const std::string prefix = (fits ? '.' + name + '.' : std::string(".")) + std::string(kind);
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[6] = {};
        if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
            const auto mixed = static_cast<unsigned long>(::getpid()) * 2654435761UL +
                               static_cast<unsigned long>(attempt) * 40503UL;
            std::memcpy(random, &mixed, sizeof random);
        }
        Beside beside;
        beside.name = prefix;
        for (const unsigned char byte : random)
            beside.name += kLetters[byte % (sizeof kLetters - 1)];
        beside.fd = FileDescriptor(retried([&] {
            return ::openat(folder, beside.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags,
                            0600);
        }));
        if (beside.fd)
            return beside;
        if (errno != EEXIST)
            return std::nullopt;
    }
    return std::nullopt;
}

// Removes `name` from `folder` where it still names the file `fd` has open.
bool removeIfSame(int folder, const std::string &name, int fd)
{
    struct stat named = {};
    struct stat open = {};
    if (::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || ::fstat(fd, &open) != 0 ||
        fileIdentityOf(named) != fileIdentityOf(open))
        return false;
    return ::unlinkat(folder, name.c_str(), 0) == 0;
}

// A file this save made, written through the descriptor that made it, or removed again.
Outcome writeNew(const Target &target, std::string_view bytes)
{
    const int fd = target.file.get();
    if (writeAt(fd, bytes, 0) && syncData(fd) && syncFolder(target.folder.get(), fd))
        return Outcome::Written;
    removeIfSame(target.folder.get(), target.name, fd);
    return Outcome::NotWrittenInFull;
}

// Replaces the regular file `status` by a new file renamed over its name, when that loses
// nothing: one name, this user's, no set-id or sticky bits, no extended attributes, and a new
// file beside it that gets the same group and mode and no attributes. nullopt, with nothing
// changed, when it would lose something or the folder takes no new file.
std::optional<Outcome> replaceByRename(const Target &target, const struct stat &status,
                                       std::string_view bytes)
{
    if (status.st_nlink != 1 || status.st_uid != ::geteuid() || (status.st_mode & 07000) != 0 ||
        hasAttributes(target.file.get()))
        return std::nullopt;
    const int folder = target.folder.get();
    std::optional<Beside> fresh = makeBeside(folder, target.name, kReplacement);
    if (!fresh)
        return std::nullopt;
    const int fd = fresh->fd.get();
    const auto discard = [&] { ::unlinkat(folder, fresh->name.c_str(), 0); };
    struct stat made = {};
    if (::fchmod(fd, status.st_mode & 07777) != 0 || ::fstat(fd, &made) != 0 ||
        made.st_gid != status.st_gid || (made.st_mode & 07777) != (status.st_mode & 07777) ||
        hasAttributes(fd)) {
        discard();
        return std::nullopt;
    }
    if (!writeAt(fd, bytes, 0) || !syncData(fd)) {
        discard();
        return Outcome::NotWrittenInFull;
    }
    // Another program put another file under the name meanwhile: it is not ours to replace.
    struct stat named = {};
    if (::fstatat(folder, target.name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        fileIdentityOf(named) != fileIdentityOf(status)) {
        discard();
        return Outcome::NotWrittenInFull;
    }
    // A rename that fails leaves the file as it was, and often for a reason writing in place
    // does not share: a file that is a mount point (EBUSY, EXDEV), a name the folder's rules
    // keep (EPERM).
    if (::renameat(folder, fresh->name.c_str(), folder, target.name.c_str()) != 0) {
        discard();
        return std::nullopt;
    }
    return syncFolder(folder, fd) ? Outcome::Written : Outcome::NotWrittenInFull;
}

// The old contents of a file rewritten in place, whole: in a copy beside it, or in memory
// where the folder takes no new file.
struct OldContents {
    std::optional<Beside> copy;
    std::string memory;
    off_t size = 0;

    // Writes the old contents back at offset 0.
    bool putBack(int fd) const
    {
        if (!copy)
            return writeAt(fd, memory, 0);
        off_t copied = 0;
        return copyAll(copy->fd.get(), fd, copied) && copied == size;
    }
};

// Takes the whole old contents of `fd`; nullopt (with nothing made) where they cannot be kept.
std::optional<OldContents> keepOldContents(int folder, const std::string &name, int fd)
{
    OldContents old;
    old.copy = makeBeside(folder, name, kCopy);
    if (!old.copy) {
        if (errno != EACCES && errno != EPERM && errno != EROFS)
            return std::nullopt;
        if (!readAt(fd, 0, std::string::npos, old.memory))
            return std::nullopt;
        old.size = static_cast<off_t>(old.memory.size());
        return old;
    }
    const int copy = old.copy->fd.get();
    if (copyAll(fd, copy, old.size) && syncData(copy) && syncFolder(folder, copy))
        return old;
    ::unlinkat(folder, old.copy->name.c_str(), 0);
    return std::nullopt;
}

// True when `fd` holds exactly `bytes`, no byte more.
bool holdsExactly(int fd, std::string_view bytes)
{
    std::string read;
    return readAt(fd, 0, bytes.size() + 1, read) && read == bytes;
}

// Rewrites the regular file `status` in place, so that it stays the same file with all its
// names, owner and attributes. Under a lock that orders the saves of this program, the old
// contents are kept whole first; the file is then written, cut to size, synced and read back.
// A failure puts the old contents back.
Result rewriteInPlace(const Target &target, const struct stat &status, std::string_view bytes)
{
    const int folder = target.folder.get();
    const FileDescriptor file(
        retried([&] { return ::openat(folder, target.name.c_str(), O_RDWR | O_NOFOLLOW | kOpenFlags); }));
    struct stat now = {};
    if (!file || ::fstat(file.get(), &now) != 0 || fileIdentityOf(now) != fileIdentityOf(status))
        return {Outcome::CannotCreate, {}};
    const int fd = file.get();
    // Released when the file is closed. Where the file system keeps no such locks, the save goes
    // on without, its read-back still telling whether the file holds the report.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (retried([&] { return ::fcntl(fd, F_OFD_SETLKW, &lock); }) != 0 && errno != EINVAL &&
        errno != ENOLCK && errno != EOPNOTSUPP && errno != ENOSYS)
        return {Outcome::CannotCreate, {}};

    const std::optional<OldContents> old = keepOldContents(folder, target.name, fd);
    if (!old)
        return {Outcome::NotWrittenInFull, {}};
    const auto removeCopy = [&] {
        if (old->copy && ::unlinkat(folder, old->copy->name.c_str(), 0) == 0)
            syncFolder(folder, fd);
    };

    const auto size = static_cast<off_t>(bytes.size());
    std::size_t written = 0;
    const bool wrote = writeAt(fd, bytes, 0, written);
    const bool cut = wrote && ::ftruncate(fd, size) == 0;
    if (cut && syncData(fd) && holdsExactly(fd, bytes)) {
        removeCopy();
        return {Outcome::Written, {}};
    }

    // Bytes past the end this save left were added by another program meanwhile: they stay,
    // after the old contents. Those the report's bytes covered are lost to it.
    const off_t left = cut ? size : std::max(old->size, static_cast<off_t>(written));
    std::string added;
    bool restored = ::fstat(fd, &now) == 0;
    if (restored && now.st_size > left)
        restored = readAt(fd, left, static_cast<std::size_t>(now.st_size - left), added);
    restored = restored && old->putBack(fd) && writeAt(fd, added, old->size) &&
               ::ftruncate(fd, old->size + static_cast<off_t>(added.size())) == 0 && syncData(fd);
    if (restored || !old->copy) {
        removeCopy();
        return {Outcome::NotWrittenInFull, {}};
    }
    return {Outcome::NotWrittenInFull, joined(target.folderText, old->copy->name)};
}

Result writeExisting(const Target &target, std::string_view bytes)
{
    struct stat status = {};
    if (::fstat(target.file.get(), &status) != 0)
        return {Outcome::CannotCreate, {}};
    if (!S_ISREG(status.st_mode))
        return {writeStream(target.file.get(), bytes), {}};
    // Root may open any file for writing; one without a write bit is read-only all the same.
    if ((status.st_mode & 0222) == 0 || strippedByWriting(target.file.get(), status))
        return {Outcome::CannotCreate, {}};
    if (const std::optional<Outcome> replaced = replaceByRename(target, status, bytes))
        return {*replaced, {}};
    return rewriteInPlace(target, status, bytes);
}

} // namespace

ReportFileWriter::Result ReportFileWriter::write(const NativePath &path, std::string_view bytes)
{
    const std::optional<Target> target = openTarget(path);
    if (!target)
        return {Outcome::CannotCreate, {}};
    if (target->created)
        return {writeNew(*target, bytes), {}};
    return writeExisting(*target, bytes);
}

} // namespace tarvenix
