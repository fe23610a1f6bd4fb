// Writing the report's file on a real file system: new files, the failures, and replacing a
// file without losing what it was (its other names, owner, group, mode, extended attributes
// and ACLs; a symbolic link; a FIFO or a device), names that are no UTF-8 or too long for a
// temporary name beside them.

#include "report/ReportFileWriter.h"
#include "tests/report/SavedFiles.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#ifdef Q_OS_LINUX
#include "posix/FileDescriptor.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QtEndian>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>
#endif

using namespace tarvenix;
using namespace SavedFiles;

using Outcome = ReportFileWriter::Outcome;

// Failures show text and bytes as text; large contents only by their start.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << testing::PrintToString(text.toStdString());
}

void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << bytes.size() << " bytes " << testing::PrintToString(bytes.left(200).toStdString())
         << (bytes.size() > 200 ? "..." : "");
}

void PrintTo(const QMap<QString, QByteArray> &entries, std::ostream *out)
{
    for (auto it = entries.begin(); it != entries.end(); ++it)
        *out << "\n  " << testing::PrintToString(it.key()) << ": " << testing::PrintToString(it.value());
}

namespace tarvenix::ReportFileWriter {
void PrintTo(Outcome outcome, std::ostream *out)
{
    *out << (outcome == Outcome::Written            ? "Written"
             : outcome == Outcome::CannotCreate     ? "CannotCreate"
             : outcome == Outcome::NotWrittenInFull ? "NotWrittenInFull"
                                                    : "?");
}
} // namespace tarvenix::ReportFileWriter

namespace {

// Ignores SIGPIPE, as the application does at start-up.
class IgnoreSigpipe : public testing::Environment
{
public:
    void SetUp() override
    {
#ifdef SIGPIPE
        std::signal(SIGPIPE, SIG_IGN);
#endif
    }
};
[[maybe_unused]] testing::Environment *const kIgnoreSigpipe = testing::AddGlobalTestEnvironment(
    new IgnoreSigpipe);

// A test's name for a row of a table: its description with every run of other characters than
// letters and digits made one underscore.
template <typename Row>
std::string rowName(const testing::TestParamInfo<Row> &info)
{
    std::string name;
    for (const char c : std::string(info.param.name)) {
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    if (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

Outcome save(const QString &path, const QByteArray &bytes)
{
    return ReportFileWriter::write(QFile::encodeName(path).toStdString(), bytes.toStdString()).outcome;
}

#ifdef Q_OS_LINUX

const uid_t kNobody = 65534;

QByteArray localName(const QString &path)
{
    return QFile::encodeName(path);
}

// What a user can tell about one entry without following it: its kind, mode, owner and
// group, how many names it has and its extended attributes. The bytes go apart.
struct Entry {
    QString status;
    QByteArray content; // a file's bytes, a link's target
    ino_t inode = 0;
};

QString attributesOf(const QByteArray &path)
{
    std::vector<char> names(65536);
    const ssize_t size = ::llistxattr(path.constData(), names.data(), names.size());
    if (size < 0)
        return errno == ENOTSUP ? QString() : QStringLiteral("<unreadable>");
    QStringList attributes;
    for (const char *name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        std::vector<char> value(65536);
        const ssize_t length = ::lgetxattr(path.constData(), name, value.data(), value.size());
        attributes << QStringLiteral("%1=%2").arg(
            QString::fromUtf8(name), length < 0
                                         ? QStringLiteral("<unreadable>")
                                         : QString::fromLatin1(QByteArray(value.data(), length).toHex()));
    }
    attributes.sort();
    return attributes.join(QStringLiteral(", "));
}

QString statusText(const QString &kind, mode_t mode, uid_t owner, gid_t group, nlink_t names,
                   const QString &attributes)
{
    return QStringLiteral("%1 mode %2 owner %3:%4 names %5 attributes {%6}")
        .arg(kind, QString::number(mode & 07777, 8), QString::number(owner), QString::number(group),
             QString::number(names), attributes);
}

// Every entry under `root`, by relative path; folders are entered, links are not followed.
QMap<QString, Entry> describe(const QString &root)
{
    QMap<QString, Entry> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray name = localName(path);
        struct stat status = {};
        if (::lstat(name.constData(), &status) != 0) {
            entries.insert(QDir(root).relativeFilePath(path), {QStringLiteral("<gone>"), {}, 0});
            continue;
        }
        QString kind = QStringLiteral("other");
        QByteArray content;
        if (S_ISREG(status.st_mode)) {
            kind = QStringLiteral("file");
            content = contentOf(path);
        } else if (S_ISDIR(status.st_mode)) {
            kind = QStringLiteral("folder");
        } else if (S_ISLNK(status.st_mode)) {
            kind = QStringLiteral("link");
            std::vector<char> target(4096);
            const ssize_t length = ::readlink(name.constData(), target.data(), target.size());
            content = QByteArray(target.data(), length < 0 ? 0 : length);
        } else if (S_ISFIFO(status.st_mode)) {
            kind = QStringLiteral("fifo");
        } else if (S_ISCHR(status.st_mode)) {
            kind =
                QStringLiteral("character device %1:%2").arg(major(status.st_rdev)).arg(minor(status.st_rdev));
        }
        entries.insert(QDir(root).relativeFilePath(path),
                       {statusText(kind, status.st_mode, status.st_uid, status.st_gid, status.st_nlink,
                                   attributesOf(name)),
                        content, status.st_ino});
    }
    return entries;
}

// Checks that `after` is `before` but for the bytes of `written`, which hold `bytes` (in a new
// file renamed into place when `replaced`, else in the same file), and the new plain files
// `created`, which hold `bytes` with the usual permissions.
void compareEntries(const QMap<QString, Entry> &after, const QMap<QString, Entry> &before,
                    const QStringList &written, const QStringList &created, const QByteArray &bytes,
                    bool replaced)
{
    QStringList names = before.keys() + created;
    names.sort();
    ASSERT_EQ(after.keys(), names);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    for (const QString &name : names) {
        const bool isNew = created.contains(name);
        const QString status = isNew ? statusText(QStringLiteral("file"), 0666 & ~mask, ::geteuid(),
                                                  ::getegid(), 1, {})
                                     : before[name].status;
        EXPECT_EQ(name + u' ' + after[name].status, name + u' ' + status);
        EXPECT_TRUE(after[name].content == (isNew || written.contains(name) ? bytes : before[name].content))
            << name.toStdString();
        if (!isNew) {
            EXPECT_TRUE((after[name].inode != before[name].inode) == (replaced && written.contains(name)))
                << name.toStdString() << (replaced ? " not replaced" : " replaced");
        }
    }
}

void compareEntries(const QMap<QString, Entry> &after, const QMap<QString, Entry> &before)
{
    compareEntries(after, before, {}, {}, {}, false);
}

// Setting up a case: what this system cannot do skips the case, anything else that goes wrong
// fails it.
struct Unsupported {
    QString why;
};

void need(bool worked, const char *what)
{
    if (!worked)
        throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

// An ACL as the system keeps it in system.posix_acl_access or system.posix_acl_default:
// version 2, then tag, permissions and id of each entry, little-endian.
enum AclTag : quint16 { UserObj = 0x01, User = 0x02, GroupObj = 0x04, Mask = 0x10, Other = 0x20 };
constexpr quint32 kNoId = 0xFFFFFFFF;

QByteArray aclAttribute(std::initializer_list<std::array<quint32, 3>> entries)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian<quint32>(2, bytes.data());
    for (const auto &[tag, permissions, id] : entries) {
        char entry[8];
        qToLittleEndian(static_cast<quint16>(tag), entry);
        qToLittleEndian(static_cast<quint16>(permissions), entry + 2);
        qToLittleEndian(id, entry + 4);
        bytes.append(entry, sizeof entry);
    }
    return bytes;
}

// u::rw-, u:nobody:r--, g::r--, m::r--, o::---
const QByteArray kAccessAcl = aclAttribute(
    {{UserObj, 6, kNoId}, {User, 4, kNobody}, {GroupObj, 4, kNoId}, {Mask, 4, kNoId}, {Other, 0, kNoId}});

void setAttribute(const QString &path, const char *name, const QByteArray &value)
{
    if (::setxattr(localName(path).constData(), name, value.constData(),
                   static_cast<std::size_t>(value.size()), 0) == 0)
        return;
    if (errno == ENOTSUP)
        throw Unsupported{QStringLiteral("the file system takes no %1").arg(QString::fromUtf8(name))};
    need(false, name);
}

void needRoot()
{
    if (::geteuid() != 0)
        throw Unsupported{QStringLiteral("needs a run as root")};
}

// More bytes than a pipe or a single write takes, in a pattern that shows a misplaced byte.
QByteArray largeBytes(std::size_t extra, char salt)
{
    QByteArray bytes(static_cast<qsizetype>(std::size_t{4} * 1024 * 1024 + extra), '\0');
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>('a' + (i * 7 + salt) % 26);
    return bytes;
}

const QByteArray kOld = "contenido anterior\r\n";
const QString kDatos = QStringLiteral("datos.txt");
const QString kOtro = QStringLiteral("otro.txt");
const QString kDestino = QStringLiteral("destino.txt");

void plainFile(const QDir &folder, const QString &name = kDatos, const QByteArray &old = kOld)
{
    need(writeFile(folder.filePath(name), old), "write");
}

void chmod(const QDir &folder, mode_t mode)
{
    need(::chmod(localName(folder.filePath(kDatos)).constData(), mode) == 0, "chmod");
}

void chown(const QDir &folder, uid_t owner, gid_t group)
{
    needRoot();
    need(::chown(localName(folder.filePath(kDatos)).constData(), owner, group) == 0, "chown");
}

void secondName(const QDir &folder, const QString &name)
{
    need(::link(localName(folder.filePath(name)).constData(),
                localName(folder.filePath(kOtro)).constData()) == 0,
         "link");
}

void symbolicLink(const QDir &folder, const QString &name, const QString &target)
{
    need(::symlink(localName(target).constData(), localName(folder.filePath(name)).constData()) == 0,
         "symlink");
}

// An existing file to save over, at "datos.txt" in the folder, and what saving does to it.
struct Existing {
    const char *name;
    std::function<void(const QDir &)> make;
    QStringList written; // the names that show the new report afterwards
    bool replaced; // by a new file renamed into place, rather than rewritten in place
    QStringList created = {};
    bool large = false; // old and new contents beyond what is kept in memory

    friend void PrintTo(const Existing &row, std::ostream *out) { *out << row.name; }
};

const std::vector<Existing> &existingFiles()
{
    using D = const QDir &;
    static const std::vector<Existing> cases = {
        {"nothing there yet", [](D) {}, {}, false, {kDatos}},
        {"mode 0600",
         [](D d) {
             plainFile(d);
             chmod(d, 0600);
         },
         {kDatos},
         true},
        {"mode 0640",
         [](D d) {
             plainFile(d);
             chmod(d, 0640);
         },
         {kDatos},
         true},
        {"mode 0604",
         [](D d) {
             plainFile(d);
             chmod(d, 0604);
         },
         {kDatos},
         true},
        {"mode 0751",
         [](D d) {
             plainFile(d);
             chmod(d, 0751);
         },
         {kDatos},
         true},
        // Kept only by a writer with CAP_FSETID; any other is refused (systemEdges).
        {"setgid and sticky bits, mode 03750",
         [](D d) {
             needRoot();
             plainFile(d);
             chmod(d, 03750);
         },
         {kDatos},
         false},
        {"group of another user",
         [](D d) {
             plainFile(d);
             chown(d, ::geteuid(), kNobody);
         },
         {kDatos},
         false},
        {"another owner",
         [](D d) {
             plainFile(d);
             chown(d, kNobody, kNobody);
         },
         {kDatos},
         false},
        {"second name",
         [](D d) {
             plainFile(d);
             secondName(d, kDatos);
         },
         {kDatos, kOtro},
         false},
        {"second name, longer old contents",
         [](D d) {
             plainFile(d, kDatos, QByteArray(3000, 'v'));
             secondName(d, kDatos);
         },
         {kDatos, kOtro},
         false},
        {"second name, large contents",
         [](D d) {
             plainFile(d, kDatos, largeBytes(1024, 1));
             secondName(d, kDatos);
         },
         {kDatos, kOtro},
         false,
         {},
         true},
        {"user attribute",
         [](D d) {
             plainFile(d);
             setAttribute(d.filePath(kDatos), "user.tarvenix.origen", "informe de prueba");
         },
         {kDatos},
         false},
        {"access ACL",
         [](D d) {
             plainFile(d);
             setAttribute(d.filePath(kDatos), "system.posix_acl_access", kAccessAcl);
         },
         {kDatos},
         false},
        {"default ACL on the folder, none on the file",
         [](D d) {
             // A new file in the folder gets an ACL of its own; the old one has had its removed.
             setAttribute(d.path(), "system.posix_acl_default", kAccessAcl);
             plainFile(d);
             need(::removexattr(localName(d.filePath(kDatos)).constData(), "system.posix_acl_access") == 0,
                  "removexattr");
         },
         {kDatos},
         false},
        {"symbolic link",
         [](D d) {
             plainFile(d, kDestino);
             symbolicLink(d, kDatos, kDestino);
         },
         {kDestino},
         true},
        {"chain of links through another folder",
         [](D d) {
             need(d.mkdir(QStringLiteral("sub")) && d.mkdir(QStringLiteral("otra")), "mkdir");
             plainFile(d, QStringLiteral("otra/destino.txt"));
             symbolicLink(d, kDatos, QStringLiteral("sub/enlace"));
             symbolicLink(d, QStringLiteral("sub/enlace"), QStringLiteral("../otra/destino.txt"));
         },
         {QStringLiteral("otra/destino.txt")},
         true},
        {"dangling symbolic link",
         [](D d) { symbolicLink(d, kDatos, QStringLiteral("nuevo.txt")); },
         {},
         false,
         {QStringLiteral("nuevo.txt")}},
        {"symbolic link to a file with a second name",
         [](D d) {
             plainFile(d, kDestino);
             secondName(d, kDestino);
             symbolicLink(d, kDatos, kDestino);
         },
         {kDestino, kOtro},
         false},
    };
    return cases;
}

// Makes the entries of `existing` in `folder`: empty when done, else why not, after "skip: "
// when this system cannot have them.
QString make(const Existing &existing, const QString &folder)
{
    try {
        existing.make(QDir(folder));
    } catch (const Unsupported &unsupported) {
        return QStringLiteral("skip: ") + unsupported.why;
    } catch (const std::exception &failure) {
        return QString::fromUtf8(failure.what());
    }
    return {};
}

// Runs `save` under a file size limit of `room` bytes, with SIGXFSZ ignored: a write then
// stops at `room` bytes and fails with EFBIG, as on a full disk.
void withFileSizeLimit(qint64 room, const std::function<void()> &save)
{
    rlimit limit = {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit saved = limit;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const auto restore = qScopeGuard([&] {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    });
    limit.rlim_cur = static_cast<rlim_t>(room);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    save();
}

// Reads a FIFO from its own thread as another program would: waits for the first bytes, then
// takes everything until the writer closes, or only the first chunk before going away, or
// nothing at all until finish() (a reader that stalls).
class FifoReader
{
public:
    enum Kind { All, LeavesEarly, Stalls };

    FifoReader(const QString &path, Kind kind)
        : fd_(::open(localName(path).constData(), O_RDONLY | O_NONBLOCK)),
          path_(path)
    {
        if (fd_ >= 0 && kind != Stalls)
            thread_ = std::thread([this, kind] { read(kind == LeavesEarly); });
    }
    ~FifoReader() { finish(); }
    FifoReader(const FifoReader &) = delete;
    FifoReader &operator=(const FifoReader &) = delete;

    bool isOpen() const { return fd_ >= 0; }

    // Waits for the reader; a writer that never came is stood in for, so that it ends. A
    // reader that stalled takes what the pipe holds and goes.
    const QByteArray &finish()
    {
        if (fd_ >= 0 && !thread_.joinable()) {
            char chunk[4096];
            for (ssize_t count; (count = ::read(fd_, chunk, sizeof chunk)) > 0;)
                received_.append(chunk, count);
            ::close(std::exchange(fd_, -1));
        }
        if (thread_.joinable()) {
            const int writer = ::open(localName(path_).constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
            thread_.join();
        }
        return received_;
    }

private:
    void read(bool leaveEarly)
    {
        pollfd ready = {fd_, POLLIN, 0};
        ::poll(&ready, 1, -1);
        ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        char chunk[4096];
        for (;;) {
            const ssize_t count = ::read(fd_, chunk, sizeof chunk);
            if (count <= 0)
                break;
            received_.append(chunk, count);
            if (leaveEarly)
                break;
        }
        ::close(fd_);
    }

    int fd_;
    QString path_;
    QByteArray received_;
    std::thread thread_;
};

// Holds the reads (FAN_ACCESS_PERM) or opens (FAN_OPEN_PERM) that other threads and processes
// make of marked files until the test lets them go, through fanotify permission events: a
// writer stopped between two of its steps. The test's own reads of a marked file would be held
// too, so it reads only through the held access's descriptor until end().
class AccessHold
{
public:
    AccessHold()
        : watch_(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC))
    {
    }
    ~AccessHold() { end(); }
    AccessHold(const AccessHold &) = delete;
    AccessHold &operator=(const AccessHold &) = delete;

    // Empty when marked, else why this system cannot hold accesses.
    QString mark(std::uint64_t mask, const QString &path)
    {
        if (watch_ &&
            ::fanotify_mark(watch_.get(), FAN_MARK_ADD, mask, AT_FDCWD, localName(path).constData()) == 0)
            return {};
        return QStringLiteral("no fanotify permission events here: ") +
               QString::fromLocal8Bit(std::strerror(errno));
    }

    // Lets every access go until one that `holds` picks, given a descriptor of the file accessed
    // (its reads hold nothing); that one waits until release() or end(). False when none comes
    // within 10 s.
    bool holdWhen(const std::function<bool(int fd)> &holds)
    {
        while (!held_) {
            if (!answer(10000, holds))
                return false;
        }
        return true;
    }

    // Lets every other access go, the one held staying held, until `done` is true; false when it
    // is not within 10 s.
    bool serveUntil(const std::function<bool()> &done)
    {
        for (int tries = 0; tries < 10000; ++tries) {
            if (done())
                return true;
            answer(1, [](int) { return false; });
        }
        return false;
    }

    void release()
    {
        if (held_)
            answer(held_.get());
        held_ = FileDescriptor();
    }

    // Lets every access go, those to come too.
    void end()
    {
        release();
        watch_ = FileDescriptor();
    }

private:
    // Answers the accesses that come within `wait` ms, but for one that `holds` picks while none
    // is held; false when none came.
    bool answer(int wait, const std::function<bool(int fd)> &holds)
    {
        pollfd ready = {watch_.get(), POLLIN, 0};
        if (::poll(&ready, 1, wait) != 1)
            return false;
        alignas(fanotify_event_metadata) char buffer[4096];
        const ssize_t length = ::read(watch_.get(), buffer, sizeof buffer);
        if (length <= 0)
            return false;
        auto *event = reinterpret_cast<fanotify_event_metadata *>(buffer);
        for (ssize_t left = length; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            FileDescriptor fd(event->fd);
            if (!held_ && holds(fd.get()))
                held_ = std::move(fd);
            else
                answer(fd.get());
        }
        return true;
    }

    void answer(int fd)
    {
        const fanotify_response allow = {fd, FAN_ALLOW};
        EXPECT_EQ(::write(watch_.get(), &allow, sizeof allow), ssize_t(sizeof allow));
    }

    FileDescriptor watch_;
    FileDescriptor held_;
};

// The bytes of the file `fd` has open; read through an access held by AccessHold, they hold nothing.
QByteArray heldContent(int fd)
{
    QByteArray bytes;
    char chunk[65536];
    for (ssize_t count; (count = ::pread(fd, chunk, sizeof chunk, bytes.size())) > 0;)
        bytes.append(chunk, count);
    return bytes;
}

// The path of the file `fd` has open.
QByteArray pathOf(int fd)
{
    std::vector<char> path(4096);
    const ssize_t length = ::readlink(QByteArray("/proc/self/fd/" + QByteArray::number(fd)).constData(),
                                      path.data(), path.size());
    return QByteArray(path.data(), length < 0 ? 0 : length);
}

// True when a lock request on the file `inode` waits for another's lock (a "->" line of
// /proc/locks).
bool lockAwaited(ino_t inode)
{
    const QByteArray file = ':' + QByteArray::number(quint64(inode)) + ' ';
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : locks.readAll().split('\n'))
        if (line.contains("->") && line.contains(file))
            return true;
    return false;
}

// MeddlingFs.py mounted on a folder of its own for one test, in the mode and with the
// arguments `arguments` ("plant", name, target, owner; "refuse-writes", name, content).
class MeddlingMount
{
public:
    explicit MeddlingMount(const QList<QByteArray> &arguments)
    {
        int out[2] = {-1, -1};
        if (!folder_.isValid() || ::pipe2(out, O_CLOEXEC) != 0) {
            whyNot_ = QStringLiteral("no folder or pipe");
            return;
        }
        const FileDescriptor readEnd(out[0]);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        const QByteArray mountPoint = localName(folder_.path());
        std::vector<const char *> argv = {"/usr/bin/python3", TARVENIX_MEDDLING_FS, mountPoint.constData()};
        for (const QByteArray &argument : arguments)
            argv.push_back(argument.constData());
        argv.push_back(nullptr);
        const int spawned = ::posix_spawn(&fs_, argv[0], &actions, nullptr, const_cast<char **>(argv.data()),
                                          environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            fs_ = -1;
            whyNot_ = QStringLiteral("cannot run MeddlingFs.py");
            return;
        }
        char line[64] = {};
        pollfd ready = {readEnd.get(), POLLIN, 0};
        if (::poll(&ready, 1, 10000) != 1 || ::read(readEnd.get(), line, sizeof line - 1) <= 0 ||
            std::strncmp(line, "ready", 5) != 0)
            whyNot_ = QStringLiteral("MeddlingFs.py did not mount: ") + QString::fromLocal8Bit(line);
    }
    ~MeddlingMount()
    {
        ::umount2(localName(folder_.path()).constData(), MNT_DETACH);
        if (fs_ > 0) {
            ::kill(fs_, SIGKILL);
            ::waitpid(fs_, nullptr, 0);
        }
    }
    MeddlingMount(const MeddlingMount &) = delete;
    MeddlingMount &operator=(const MeddlingMount &) = delete;

    const QString &whyNot() const { return whyNot_; }
    QString path() const { return folder_.path(); }

private:
    QTemporaryDir folder_;
    pid_t fs_ = -1;
    QString whyNot_;
};

#endif

#ifdef Q_OS_LINUX

class KeepsWhatTheFileWas : public testing::TestWithParam<Existing>
{
};

TEST_P(KeepsWhatTheFileWas, SavingOverIt)
{
    const Existing &existing = GetParam();
    QTemporaryDir folder;
    const QString made = make(existing, folder.path());
    if (made.startsWith(QStringLiteral("skip: "))) {
        GTEST_SKIP() << made.mid(6).toStdString();
    }
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QByteArray bytes = existing.large ? largeBytes(2048, 2) : reportBytes(kKilobyteReport);
    const QMap<QString, Entry> before = describe(folder.path());

    ASSERT_EQ(save(folder.filePath(QStringLiteral("datos.txt")), bytes), Outcome::Written);

    compareEntries(describe(folder.path()), before, existing.written, existing.created, bytes,
                   existing.replaced);
}

INSTANTIATE_TEST_SUITE_P(Files, KeepsWhatTheFileWas, testing::ValuesIn(existingFiles()), rowName<Existing>);

#else

TEST(KeepsWhatTheFileWas, SavingOverIt)
{
    GTEST_SKIP() << "needs Linux file attributes";
}

#endif

struct CreateFailureRow {
    const char *name;
    QString chosen; // relative to the folder
    QString made; // what is there besides a plain file and a folder

    friend void PrintTo(const CreateFailureRow &row, std::ostream *out) { *out << row.name; }
};

class CreateFailure : public testing::TestWithParam<CreateFailureRow>
{
};

TEST_P(CreateFailure, ChangesNothing)
{
    const QString &chosen = GetParam().chosen;
    const QString &made = GetParam().made;
    QTemporaryDir folder;
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("plano.txt")), "se queda\r\n"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dentro")));
    ASSERT_TRUE(writeFile(folder.filePath(QStringLiteral("dentro/otro.txt")), "intacto"));
    const QString chosenPath = folder.filePath(chosen);
    if (made == QStringLiteral("folder")) {
        ASSERT_TRUE(QDir().mkdir(chosenPath));
    }
#ifdef Q_OS_LINUX
    if (made == QStringLiteral("links in a circle")) {
        symbolicLink(QDir(folder.path()), chosen, QStringLiteral("dos.txt"));
        symbolicLink(QDir(folder.path()), QStringLiteral("dos.txt"), chosen);
    }
    if (made == QStringLiteral("read-only")) {
        ASSERT_EQ(::chmod(localName(folder.filePath(QStringLiteral("plano.txt"))).constData(), 0444), 0);
        symbolicLink(QDir(folder.path()), QStringLiteral("enlace.txt"), QStringLiteral("plano.txt"));
    }
#endif
    const QMap<QString, QByteArray> before = snapshot(folder.path());

    ASSERT_EQ(save(chosenPath, reportBytes(kKilobyteReport)), Outcome::CannotCreate);
    ASSERT_EQ(snapshot(folder.path()), before);

    // The next save works.
    ASSERT_EQ(save(folder.filePath(QStringLiteral("bien.txt")), reportBytes(kKilobyteReport)),
              Outcome::Written);
    EXPECT_EQ(contentOf(folder.filePath(QStringLiteral("bien.txt"))), reportBytes(kKilobyteReport));
}

std::vector<CreateFailureRow> createFailures()
{
    return {
        {"folder that does not exist", "falta/datos.txt", ""},
        {"path through a file", "plano.txt/datos.txt", ""},
        {"name of a folder", "carpeta.txt", "folder"},
#ifdef Q_OS_LINUX
        {"symbolic links in a circle", "uno.txt", "links in a circle"},
        // Root may write any file; a file with no write bit is read-only to it all the same.
        {"no write bit for anyone, mode 0444", "plano.txt", "read-only"},
        {"no write bit, reached through a link", "enlace.txt", "read-only"},
#endif
    };
}

INSTANTIATE_TEST_SUITE_P(Paths, CreateFailure, testing::ValuesIn(createFailures()),
                         rowName<CreateFailureRow>);

#ifdef Q_OS_LINUX

struct WriteFailureRow {
    std::string name;
    const Existing *way;
    qint64 room; // bytes a file may grow to

    friend void PrintTo(const WriteFailureRow &row, std::ostream *out) { *out << row.name; }
};

// Replaced by rename, rewritten in place, reached through a link, each under a few file size limits.
std::vector<WriteFailureRow> writeFailures()
{
    std::vector<WriteFailureRow> rows;
    const char *const ways[] = {"mode 0640",     "second name",   "second name, longer old contents",
                                "another owner", "symbolic link", "second name, large contents"};
    for (const char *way : ways) {
        const auto found = std::find_if(existingFiles().begin(), existingFiles().end(),
                                        [&](const Existing &e) { return std::strcmp(e.name, way) == 0; });
        const auto add = [&](const char *limit, qint64 room) {
            rows.push_back({std::string(way) + ", " + limit, &*found, room});
        };
        if (found->large) {
            const auto old = largeBytes(1024, 1).size();
            const auto size = largeBytes(2048, 2).size();
            add("the old size fits", qint64(old));
            add("half the growth fits", qint64(old + (size - old) / 2));
            add("all but the last byte", qint64(size - 1));
        } else {
            const auto size = reportBytes(kKilobyteReport).size();
            add("nothing fits", qint64(0));
            add("half fits", qint64(size / 2));
            add("all but the last byte", qint64(size - 1));
        }
    }
    return rows;
}

class WriteFailure : public testing::TestWithParam<WriteFailureRow>
{
};

TEST_P(WriteFailure, KeepsTheOldFile)
{
    const Existing &existing = *GetParam().way;
    QTemporaryDir folder;
    const QString made = make(existing, folder.path());
    if (made.startsWith(QStringLiteral("skip: "))) {
        GTEST_SKIP() << made.mid(6).toStdString();
    }
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QString path = folder.filePath(QStringLiteral("datos.txt"));
    const QByteArray old = contentOf(path);
    const QByteArray report = existing.large ? largeBytes(2048, 2) : reportBytes(kKilobyteReport);
    const QMap<QString, Entry> before = describe(folder.path());

    Outcome outcome = Outcome::Written;
    withFileSizeLimit(GetParam().room, [&] { outcome = save(path, report); });
    ASSERT_EQ(outcome, Outcome::NotWrittenInFull);
    ASSERT_EQ(contentOf(path), old);
    compareEntries(describe(folder.path()), before);

    ASSERT_EQ(save(path, report), Outcome::Written);
    EXPECT_EQ(contentOf(path), report);
}

INSTANTIATE_TEST_SUITE_P(Limits, WriteFailure, testing::ValuesIn(writeFailures()), rowName<WriteFailureRow>);

#else

TEST(WriteFailure, KeepsTheOldFile)
{
    GTEST_SKIP() << "needs a file size limit";
}

#endif

struct PermissionsRow {
    const char *name;
    int folderMode;
    int fileMode; // -1: no file of that name yet
    bool saved;

    friend void PrintTo(const PermissionsRow &row, std::ostream *out) { *out << row.name; }
};

class Permissions : public testing::TestWithParam<PermissionsRow>
{
};

TEST_P(Permissions, BindAnOrdinaryUser)
{
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "needs Unix permission bits";
#else
    const auto [name, folderMode, fileMode, saved] = GetParam();
    // Permission bits bind only an ordinary user, so a root run saves as "nobody".
    const bool asRoot = ::geteuid() == 0;

    QTemporaryDir folder;
    // Open to every user and group: a root run keeps the root group while it acts as "nobody".
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
    const QString inner = folder.filePath(QStringLiteral("carpeta"));
    ASSERT_TRUE(QDir().mkdir(inner));
    const QString path = inner + QStringLiteral("/datos.txt");
    const QByteArray old = "contenido anterior\r\n";
    if (fileMode >= 0) {
        ASSERT_TRUE(writeFile(path, old));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(fileMode)), 0);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(inner).constData(), mode_t(folderMode)), 0);
    const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(inner).constData(), 0755); });
    const QMap<QString, QByteArray> before = snapshot(folder.path());

    Outcome outcome = Outcome::Written;
    {
#ifdef Q_OS_LINUX
        const uid_t nobody = 65534;
        // Real and effective user both, as access() checks the real one; root stays the saved
        // user, so that the run can return to it.
        if (asRoot && ::setresuid(nobody, nobody, 0) != 0) {
            GTEST_SKIP() << "cannot take another user id";
        }
        const auto backToRoot = qScopeGuard([&] {
            if (asRoot) {
                EXPECT_EQ(::setresuid(0, 0, 0), 0);
            }
        });
#else
        if (asRoot) {
            GTEST_SKIP() << "needs a run as an ordinary user";
        }
#endif
        outcome = save(path, reportBytes(kKilobyteReport));
    }

    if (saved) {
        ASSERT_EQ(outcome, Outcome::Written);
        ASSERT_EQ(contentOf(path), reportBytes(kKilobyteReport));
        EXPECT_EQ(snapshot(folder.path()).keys(), before.keys());
    } else {
        ASSERT_EQ(outcome, Outcome::CannotCreate);
        EXPECT_EQ(snapshot(folder.path()), before);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Modes, Permissions,
    testing::Values(PermissionsRow{"folder takes no temporary file, file writable", 0555, 0666, true},
                    PermissionsRow{"folder takes no temporary file, new name", 0555, -1, false},
                    PermissionsRow{"read-only file in a writable folder", 0777, 0444, false}),
    rowName<PermissionsRow>);

#ifdef Q_OS_LINUX

struct SpecialFileRow {
    const char *name;
    int device; // minor number of a memory device; -1: a FIFO
    std::string_view reader; // for a FIFO: "all", "none", "leaves", "stalls"
    Outcome outcome;

    friend void PrintTo(const SpecialFileRow &row, std::ostream *out) { *out << row.name; }
};

class SpecialFiles : public testing::TestWithParam<SpecialFileRow>
{
};

TEST_P(SpecialFiles, WrittenAsTheyAre)
{
    const auto &[name, device, reader, outcome] = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("datos.txt"));
    if (device < 0) {
        ASSERT_EQ(::mkfifo(localName(path).constData(), 0644), 0);
    } else {
        if (::mknod(localName(path).constData(), S_IFCHR | 0666, makedev(1, unsigned(device))) != 0) {
            GTEST_SKIP() << "cannot make a device node here";
        }
        const int probe = ::open(localName(path).constData(), O_WRONLY);
        if (probe < 0) {
            GTEST_SKIP() << "the file system opens no device nodes";
        }
        ::close(probe);
    }
    const QMap<QString, Entry> before = describe(folder.path());
    // More than a pipe holds, so that a reader that leaves does so in the middle.
    const QByteArray bytes = largeBytes(0, 3).left(1 << 20);

    std::optional<FifoReader> fifoReader;
    if (reader != "none" && device < 0) {
        fifoReader.emplace(path, reader == "all"      ? FifoReader::All
                                 : reader == "leaves" ? FifoReader::LeavesEarly
                                                      : FifoReader::Stalls);
        ASSERT_TRUE(fifoReader->isOpen());
    }
    // On a thread of its own, so that a write that never gives up fails the test rather than
    // holding it: a stalled reader unblocks it when the test has seen enough.
    auto writing = std::async(std::launch::async, [&] { return save(path, bytes); });
    const bool ended = writing.wait_for(ReportFileWriter::kStallLimit * 5) == std::future_status::ready;
    const QByteArray received = fifoReader ? fifoReader->finish() : QByteArray();
    ASSERT_TRUE(ended) << "the write did not give up";

    ASSERT_EQ(writing.get(), outcome);
    compareEntries(describe(folder.path()), before);
    if (reader == "all") {
        EXPECT_EQ(received, bytes);
    }
    if (reader == "leaves") {
        EXPECT_TRUE(!received.isEmpty() && received.size() < bytes.size());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SpecialFiles,
    testing::Values(SpecialFileRow{"FIFO with a reader", -1, "all", Outcome::Written},
                    SpecialFileRow{"FIFO without a reader", -1, "none", Outcome::CannotCreate},
                    SpecialFileRow{"FIFO whose reader leaves", -1, "leaves", Outcome::NotWrittenInFull},
                    SpecialFileRow{"FIFO whose reader stops reading", -1, "stalls",
                                   Outcome::NotWrittenInFull},
                    SpecialFileRow{"null device", 3, "", Outcome::Written},
                    SpecialFileRow{"full device", 7, "", Outcome::NotWrittenInFull}),
    rowName<SpecialFileRow>);

// Names as the system hands them over, bytes that need not be UTF-8 and may be as long as a
// name can be: the file written is the one named, and no other appears.
struct ByteNameRow {
    const char *name;
    QByteArray existing; // a file there before, holding kOld; empty: none
    QByteArray link; // a symbolic link to it, the path saved to; empty: none
    QByteArray written; // the name saved to, or the link's target

    friend void PrintTo(const ByteNameRow &row, std::ostream *out) { *out << row.name; }
};

std::vector<ByteNameRow> byteNames()
{
    const QByteArray invalid = "tg\xfe.txt";
    const QByteArray longName = QByteArray(246, 'n') + ".txt"; // 250 bytes
    const QByteArray longInvalid = QByteArray(250, '\xe9') + ".txt";
    return {
        {"new name, not UTF-8", {}, {}, invalid},
        {"existing name, not UTF-8", invalid, {}, invalid},
        {"link to a name not UTF-8", invalid, "enlace.txt", invalid},
        {"dangling link to a name not UTF-8", {}, "enlace.txt", invalid},
        {"new name of 250 bytes", {}, {}, longName},
        {"existing name of 250 bytes", longName, {}, longName},
        {"existing name of 255 bytes, not UTF-8", longInvalid, {}, longInvalid},
    };
}

class NamesAsBytes : public testing::TestWithParam<ByteNameRow>
{
};

TEST_P(NamesAsBytes, WriteTheFileNamed)
{
    const auto &[name, existing, link, written] = GetParam();
    QTemporaryDir folder;
    const QByteArray root = localName(folder.path()) + '/';
    // QTemporaryDir names files by QString, and cannot reach names that are no UTF-8.
    const auto clear = qScopeGuard([&root] {
        for (const auto &entry : std::filesystem::directory_iterator(root.toStdString()))
            std::filesystem::remove(entry.path());
    });
    const auto names = [&root] {
        QList<QByteArray> found;
        for (const auto &entry : std::filesystem::directory_iterator(root.toStdString()))
            found << QByteArray::fromStdString(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto read = [](const QByteArray &path) {
        QFile file;
        const FileDescriptor fd(::open(path.constData(), O_RDONLY));
        return fd && file.open(fd.get(), QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    struct stat before = {};
    if (!existing.isEmpty()) {
        const FileDescriptor fd(::open((root + existing).constData(), O_WRONLY | O_CREAT, 0644));
        ASSERT_TRUE(fd && ::write(fd.get(), kOld.constData(), std::size_t(kOld.size())) == kOld.size());
        ASSERT_EQ(::stat((root + existing).constData(), &before), 0);
    }
    if (!link.isEmpty()) {
        ASSERT_EQ(::symlink(written.constData(), (root + link).constData()), 0);
    }
    QList<QByteArray> expected = names();
    if (existing.isEmpty())
        expected << written;
    std::sort(expected.begin(), expected.end());
    const QByteArray report = reportBytes(kKilobyteReport);

    const QByteArray chosen = root + (link.isEmpty() ? written : link);
    ASSERT_EQ(ReportFileWriter::write(chosen.toStdString(), report.toStdString()).outcome, Outcome::Written);

    ASSERT_EQ(names(), expected);
    ASSERT_EQ(read(root + written), report);
    struct stat after = {};
    ASSERT_EQ(::lstat((root + written).constData(), &after), 0);
    ASSERT_TRUE(S_ISREG(after.st_mode));
    if (!existing.isEmpty()) { // one name, the saver's: replaced by a new file renamed over it
        ASSERT_NE(after.st_ino, before.st_ino);
    }
    if (!link.isEmpty()) {
        ASSERT_EQ(::lstat((root + link).constData(), &after), 0);
        EXPECT_TRUE(S_ISLNK(after.st_mode));
    }
}

INSTANTIATE_TEST_SUITE_P(Names, NamesAsBytes, testing::ValuesIn(byteNames()), rowName<ByteNameRow>);

// Another process appends to a file while it is rewritten in place: while the writer reads the
// old bytes (they are then part of them), or once it has written, cut and synced the report and
// reads it back to check it. The writer is held at that read (a fanotify permission event)
// while the test appends.
struct AppendedRow {
    const char *name;
    bool atTheCheck; // else at the read of the old bytes
    qint64 room; // bytes the writer may write; -1: no limit
    Outcome outcome;

    friend void PrintTo(const AppendedRow &row, std::ostream *out) { *out << row.name; }
};

class AppendedMeanwhile : public testing::TestWithParam<AppendedRow>
{
};

TEST_P(AppendedMeanwhile, CountsOnlyTheReport)
{
    const auto &[name, atTheCheck, room, outcome] = GetParam();
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QByteArray old = "contenido viejo";
    const QByteArray report = largeBytes(0, 4).left(700);
    const QByteArray appended = largeBytes(0, 5).left(520);
    plainFile(dir, kDatos, old);
    secondName(dir, kDatos);
    const QByteArray path = localName(dir.filePath(kDatos));
    AccessHold hold;
    if (const QString why = hold.mark(FAN_ACCESS_PERM, dir.filePath(kDatos)); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }

    bool appendedThere = false;
    Outcome saved = Outcome::Written;
    const auto run = [&] {
        auto saving = std::async(std::launch::async, [&] { return save(dir.filePath(kDatos), report); });
        const auto letGo = qScopeGuard([&] { hold.end(); });
        if (hold.holdWhen([&](int fd) { return !atTheCheck || heldContent(fd) == report; })) {
            // Under the writer's file size limit, which binds the whole process, lifted meanwhile.
            rlimit limit = {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            const rlimit held = limit;
            limit.rlim_cur = RLIM_INFINITY;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const FileDescriptor appender(::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC));
            appendedThere = appender && ::write(appender.get(), appended.constData(), 520) == 520;
            ::setrlimit(RLIMIT_FSIZE, &held);
        }
        hold.end();
        saved = saving.get();
    };
    if (room < 0)
        run();
    else
        withFileSizeLimit(room, run);

    ASSERT_TRUE(appendedThere) << "the writer was not held at its read with the appended bytes";
    ASSERT_EQ(saved, outcome);
    ASSERT_EQ(contentOf(dir.filePath(kDatos)), outcome == Outcome::Written ? report : old + appended);
    EXPECT_EQ(contentOf(dir.filePath(kOtro)), contentOf(dir.filePath(kDatos)));
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList({kDatos, kOtro}));
}

INSTANTIATE_TEST_SUITE_P(
    Moments, AppendedMeanwhile,
    testing::Values(AppendedRow{"while the old bytes are read, the report, the appended bytes cut", false, -1,
                                Outcome::Written},
                    AppendedRow{"while the old bytes are read, failed write, the appended bytes kept", false,
                                600, Outcome::NotWrittenInFull},
                    AppendedRow{"after the report is written, the appended bytes kept", true, -1,
                                Outcome::NotWrittenInFull}),
    rowName<AppendedRow>);

// Two saves of one file of two names at once. The first is held where it reads back the
// report it wrote; the second, started then, must wait for it rather than write over it.
struct TwoSavesRow {
    const char *name;
    QString secondThrough;
    int firstSize;
    int secondSize;

    friend void PrintTo(const TwoSavesRow &row, std::ostream *out) { *out << row.name; }
};

class TwoSaves : public testing::TestWithParam<TwoSavesRow>
{
};

TEST_P(TwoSaves, RunOneAfterTheOther)
{
    const auto &[name, secondThrough, firstSize, secondSize] = GetParam();
    QTemporaryDir folder;
    const QDir dir(folder.path());
    plainFile(dir, kDatos, QByteArray(1000, 'v'));
    secondName(dir, kDatos);
    const QByteArray first = largeBytes(0, 6).left(firstSize);
    const QByteArray second = largeBytes(0, 7).left(secondSize);
    struct stat status = {};
    ASSERT_EQ(::stat(localName(dir.filePath(kDatos)).constData(), &status), 0);
    AccessHold hold;
    if (const QString why = hold.mark(FAN_ACCESS_PERM, dir.filePath(kDatos)); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }

    auto firstSave = std::async(std::launch::async, [&] { return save(dir.filePath(kDatos), first); });
    std::future<Outcome> secondSave;
    {
        const auto letGo = qScopeGuard([&] { hold.end(); });
        ASSERT_TRUE(hold.holdWhen([&](int fd) { return heldContent(fd) == first; }));
        secondSave = std::async(std::launch::async,
                                [&] { return save(dir.filePath(secondThrough), second); });
        // The second save's own reads go on: it waits for the first, or runs to its end.
        ASSERT_TRUE(hold.serveUntil([&] {
            return lockAwaited(status.st_ino) ||
                   secondSave.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
        }));
    }

    EXPECT_EQ(firstSave.get(), Outcome::Written);
    ASSERT_EQ(secondSave.get(), Outcome::Written);
    EXPECT_EQ(contentOf(dir.filePath(kDatos)), second);
    EXPECT_EQ(contentOf(dir.filePath(kOtro)), second);
    EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), QStringList({kDatos, kOtro}));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TwoSaves,
    testing::Values(TwoSavesRow{"the second through the other name, shorter", kOtro, 407, 379},
                    TwoSavesRow{"the second through the same name, longer", kDatos, 379, 407}),
    rowName<TwoSavesRow>);

// The folder of the path saved to is renamed and replaced by a link to another user's folder
// while the writer is held between its steps: the file it looked at is the one it writes.
struct SwapRow {
    const char *name;
    bool twoNames; // rewritten in place, held at the read of its old bytes; else replaced,
        // held as its new file is made

    friend void PrintTo(const SwapRow &row, std::ostream *out) { *out << row.name; }
};

class FolderSwapped : public testing::TestWithParam<SwapRow>
{
};

TEST_P(FolderSwapped, WritesTheFileLookedAt)
{
    const auto &[name, twoNames] = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs a run as root";
    }
    QTemporaryDir top;
    QDir root(top.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("d")) && root.mkdir(QStringLiteral("victima")));
    const QDir d(root.filePath(QStringLiteral("d")));
    const QDir victim(root.filePath(QStringLiteral("victima")));
    plainFile(d);
    if (twoNames)
        secondName(d, kDatos);
    plainFile(victim, kDatos, "de otro usuario\r\n");
    chown(victim, kNobody, kNobody);
    const QMap<QString, Entry> victimBefore = describe(victim.path());
    const QByteArray report = reportBytes(kKilobyteReport);
    AccessHold hold;
    const QString why = twoNames ? hold.mark(FAN_ACCESS_PERM, d.filePath(kDatos))
                                 : hold.mark(FAN_OPEN_PERM | FAN_EVENT_ON_CHILD, d.path());
    if (!why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }

    auto saving = std::async(std::launch::async, [&] { return save(d.filePath(kDatos), report); });
    {
        const auto letGo = qScopeGuard([&] { hold.end(); });
        ASSERT_TRUE(hold.holdWhen([&](int fd) { return twoNames || pathOf(fd).contains(".tarvenix-"); }));
        ASSERT_TRUE(root.rename(QStringLiteral("d"), QStringLiteral("antes")));
        symbolicLink(root, QStringLiteral("d"), QStringLiteral("victima"));
    }

    ASSERT_EQ(saving.get(), Outcome::Written);
    compareEntries(describe(victim.path()), victimBefore);
    const QDir before(root.filePath(QStringLiteral("antes")));
    EXPECT_EQ(contentOf(before.filePath(kDatos)), report);
    EXPECT_EQ(before.entryList(QDir::Files | QDir::Hidden),
              twoNames ? QStringList({kDatos, kOtro}) : QStringList({kDatos}));
}

INSTANTIATE_TEST_SUITE_P(Ways, FolderSwapped,
                         testing::Values(SwapRow{"file of one name, replaced", false},
                                         SwapRow{"file of two names, rewritten in place", true}),
                         rowName<SwapRow>);

// Links in a sticky folder that everyone may write to ("compartida", mode 1777, root's), made
// by "nobody" or by the saver, to a folder only root may enter ("secreta"). Another user's link
// is not followed, whether it leads to a file or to a name to be made, at the end of the path
// or on the way; the saver's own is.
struct SharedLinkRow {
    const char *name;
    QString link; // in "compartida"
    QString target; // relative to the test's folder
    QString saved; // relative to "compartida"
    bool byNobody;
    Outcome outcome;

    friend void PrintTo(const SharedLinkRow &row, std::ostream *out) { *out << row.name; }
};

class LinksInASharedFolder : public testing::TestWithParam<SharedLinkRow>
{
};

TEST_P(LinksInASharedFolder, FollowedOnlyWhenTrusted)
{
    const auto &[name, link, target, saved, byNobody, outcome] = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs a run as root";
    }
    QTemporaryDir top;
    const QDir root(top.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("compartida")) && root.mkdir(QStringLiteral("secreta")));
    ASSERT_EQ(::chmod(localName(root.filePath(QStringLiteral("compartida"))).constData(), 01777), 0);
    ASSERT_EQ(::chmod(localName(root.filePath(QStringLiteral("secreta"))).constData(), 0700), 0);
    plainFile(QDir(root.filePath(QStringLiteral("secreta"))), QStringLiteral("secreto.txt"), "secreto\r\n");
    const QString linkPath = root.filePath(QStringLiteral("compartida/") + link);
    ASSERT_EQ(::symlink(localName(root.filePath(target)).constData(), localName(linkPath).constData()), 0);
    if (byNobody) {
        ASSERT_EQ(::lchown(localName(linkPath).constData(), kNobody, kNobody), 0);
    }
    const QMap<QString, QByteArray> before = snapshot(top.path());
    const QByteArray report = reportBytes(kKilobyteReport);

    ASSERT_EQ(save(root.filePath(QStringLiteral("compartida/") + saved), report), outcome);

    if (outcome == Outcome::CannotCreate) {
        EXPECT_EQ(snapshot(top.path()), before);
    } else {
        EXPECT_EQ(contentOf(root.filePath(target)), report);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Owners, LinksInASharedFolder,
    testing::Values(SharedLinkRow{"another user's link to an existing file", kDatos, "secreta/secreto.txt",
                                  kDatos, true, Outcome::CannotCreate},
                    SharedLinkRow{"another user's link to a missing file", kDatos, "secreta/nuevo.txt",
                                  kDatos, true, Outcome::CannotCreate},
                    SharedLinkRow{"another user's link to a folder on the path", "sub", "secreta",
                                  "sub/secreto.txt", true, Outcome::CannotCreate},
                    SharedLinkRow{"own link to an existing file", kDatos, "secreta/secreto.txt", kDatos,
                                  false, Outcome::Written},
                    SharedLinkRow{"own link to a missing file", kDatos, "secreta/nuevo.txt", kDatos, false,
                                  Outcome::Written}),
    rowName<SharedLinkRow>);

// A link planted in a shared sticky folder between the writer's look at the name (nothing
// there) and its exclusive create, by a file system that plants it as the file is being made
// (MeddlingFs.py): it is looked at again, and followed only if it is the saver's own.
struct PlantedRow {
    const char *name;
    uid_t owner;
    Outcome outcome;

    friend void PrintTo(const PlantedRow &row, std::ostream *out) { *out << row.name; }
};

class LinkPlantedMeanwhile : public testing::TestWithParam<PlantedRow>
{
};

TEST_P(LinkPlantedMeanwhile, LookedAtAgain)
{
    const auto &[name, owner, outcome] = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs a run as root";
    }
    QTemporaryDir top;
    const QDir root(top.path());
    ASSERT_TRUE(root.mkdir(QStringLiteral("secreta")));
    ASSERT_EQ(::chmod(localName(root.filePath(QStringLiteral("secreta"))).constData(), 0700), 0);
    const QString target = root.filePath(QStringLiteral("secreta/nuevo.txt"));
    MeddlingMount shared({"plant", localName(kDatos), localName(target), QByteArray::number(owner)});
    if (!shared.whyNot().isEmpty()) {
        GTEST_SKIP() << shared.whyNot().toStdString();
    }
    const QByteArray report = reportBytes(kKilobyteReport);

    ASSERT_EQ(save(QDir(shared.path()).filePath(kDatos), report), outcome);

    struct stat status = {};
    ASSERT_EQ(::lstat(localName(QDir(shared.path()).filePath(kDatos)).constData(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link was not planted";
    EXPECT_EQ(contentOf(target), outcome == Outcome::Written ? report : QByteArray("<missing>"));
}

INSTANTIATE_TEST_SUITE_P(Owners, LinkPlantedMeanwhile,
                         testing::Values(PlantedRow{"by another user", kNobody, Outcome::CannotCreate},
                                         PlantedRow{"by the saver", 0, Outcome::Written}),
                         rowName<PlantedRow>);

// A file rewritten in place on a disk that fails every write to it, also those that would put
// its old contents back (MeddlingFs.py): the copy of the old contents stays beside it, and the
// save names it by the folder of the path saved to.
struct KeptCopyRow {
    const char *name;
    QString saved;

    friend void PrintTo(const KeptCopyRow &row, std::ostream *out) { *out << row.name; }
};

class OldContentsNotPutBack : public testing::TestWithParam<KeptCopyRow>
{
};

TEST_P(OldContentsNotPutBack, NamesTheCopy)
{
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs a run as root";
    }
    MeddlingMount failing({"refuse-writes", localName(kDatos), kOld});
    if (!failing.whyNot().isEmpty()) {
        GTEST_SKIP() << failing.whyNot().toStdString();
    }
    const QByteArray folder = localName(failing.path());
    const QByteArray prefix = folder + "/.datos.txt.tarvenix-";

    const ReportFileWriter::Result result = ReportFileWriter::write(
        (folder + '/' + localName(GetParam().saved)).toStdString(),
        reportBytes(kKilobyteReport).toStdString());

    ASSERT_EQ(result.outcome, Outcome::NotWrittenInFull);
    const QByteArray kept = QByteArray::fromStdString(result.keptCopy);
    ASSERT_TRUE(kept.startsWith(prefix) && kept.size() == prefix.size() + 6) << result.keptCopy;
    EXPECT_EQ(contentOf(QFile::decodeName(kept)), kOld);
    EXPECT_EQ(contentOf(QDir(failing.path()).filePath(kDatos)), kOld);
}

INSTANTIATE_TEST_SUITE_P(Paths, OldContentsNotPutBack,
                         testing::Values(KeptCopyRow{"saved by its name", kDatos},
                                         KeptCopyRow{"saved through a link", QStringLiteral("enlace")}),
                         rowName<KeptCopyRow>);

// A writer killed in the middle of an in-place rewrite. It runs in a child process under a file
// size limit below the report's size, and a write that crosses the limit stops it in a signal
// handler (SIGXFSZ), where the test kills it (SIGKILL): the file then holds part of the report
// and none of its old bytes, which stay whole in a copy beside it.
int heldSignal = -1;

void holdAtTheLimit(int)
{
    [[maybe_unused]] const ssize_t told = ::write(heldSignal, "h", 1);
    for (;;)
        ::pause();
}

// A way of the existing files rewritten in place.
struct KilledRow {
    const char *name;

    friend void PrintTo(const KilledRow &row, std::ostream *out) { *out << row.name; }
};

class KilledMidRewrite : public testing::TestWithParam<KilledRow>
{
};

TEST_P(KilledMidRewrite, LeavesTheOldBytesBeside)
{
    const auto found = std::find_if(existingFiles().begin(), existingFiles().end(), [&](const Existing &e) {
        return std::strcmp(e.name, GetParam().name) == 0;
    });
    ASSERT_NE(found, existingFiles().end());
    QTemporaryDir folder;
    const QString made = make(*found, folder.path());
    if (made.startsWith(QStringLiteral("skip: "))) {
        GTEST_SKIP() << made.mid(6).toStdString();
    }
    ASSERT_TRUE(made.isEmpty()) << made.toStdString();
    const QDir dir(folder.path());
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    const QByteArray report = largeBytes(0, 8).left(4000);
    const qint64 room = 1000;

    int told[2] = {-1, -1};
    ASSERT_EQ(::pipe2(told, O_CLOEXEC), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        heldSignal = told[1];
        struct sigaction action = {};
        action.sa_handler = holdAtTheLimit;
        const rlimit limit = {rlim_t(room), RLIM_INFINITY};
        if (::sigaction(SIGXFSZ, &action, nullptr) == 0 && ::setrlimit(RLIMIT_FSIZE, &limit) == 0)
            [[maybe_unused]]
            const auto result = ReportFileWriter::write(localName(dir.filePath(kDatos)).toStdString(),
                                                        report.toStdString());
        ::_exit(0);
    }
    ::close(told[1]);
    const FileDescriptor heard(told[0]);
    char byte = 0;
    pollfd ready = {heard.get(), POLLIN, 0};
    const bool held = ::poll(&ready, 1, 10000) == 1 && ::read(heard.get(), &byte, 1) == 1;
    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(held) << "the writer was not held in its write";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    EXPECT_EQ(contentOf(dir.filePath(kDatos)), report.left(room));
    QStringList left = dir.entryList(QDir::Files | QDir::Hidden);
    const QStringList copies = left.filter(
        QRegularExpression(QStringLiteral("^\\.datos\\.txt\\.tarvenix-\\w{6}$")));
    ASSERT_EQ(copies.size(), 1) << left.join(u' ').toStdString();
    EXPECT_EQ(contentOf(dir.filePath(copies[0])), kOld);
    left.removeOne(copies[0]);
    EXPECT_EQ(left, names);
}

INSTANTIATE_TEST_SUITE_P(Files, KilledMidRewrite,
                         testing::Values(KilledRow{"second name"}, KilledRow{"another owner"},
                                         KilledRow{"access ACL"}),
                         rowName<KilledRow>);

// Where the system itself stands in the way: a file that is a mount point, a full file system,
// a umask that leaves no write bit, what the kernel strips from a file written to. Every case
// saves to "datos.txt" in a folder of its own.
struct SystemEdgeRow {
    const char *name;
    QString setup;
    bool asNobody; // the save as an ordinary user
    Outcome outcome;
    QStringList written;
    QStringList created;

    friend void PrintTo(const SystemEdgeRow &row, std::ostream *out) { *out << row.name; }
};

std::vector<SystemEdgeRow> systemEdgeRows()
{
    const QStringList none;
    const QStringList datos = {kDatos};
    const QStringList nuevo = {QStringLiteral("nuevo.txt")};
    return {
        {"file bind-mounted over another", "bind mount", false, Outcome::Written, {kDatos, kOtro}, none},
        {"new name in a full file system", "full", false, Outcome::NotWrittenInFull, none, none},
        {"dangling link into a full file system", "full, dangling link", false, Outcome::NotWrittenInFull,
         none, none},
        {"umask 0222, new name", "umask", true, Outcome::Written, none, datos},
        {"umask 0222, through a dangling link", "umask, dangling link", false, Outcome::Written, none, nuevo},
        {"file capabilities", "capability", false, Outcome::CannotCreate, none, none},
        {"own set-user-ID file, ordinary user", "mode 04755", true, Outcome::CannotCreate, none, none},
        {"own set-group-ID file, ordinary user", "mode 02775", true, Outcome::CannotCreate, none, none},
        {"set-user-ID file, root", "mode 04755", false, Outcome::Written, datos, none},
    };
}

class SystemEdges : public testing::TestWithParam<SystemEdgeRow>
{
};

TEST_P(SystemEdges, Save)
{
    const auto &[name, setup, asNobody, outcome, written, created] = GetParam();
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs a run as root";
    }
    QTemporaryDir folder;
    const QDir dir(folder.path());
    const QByteArray path = localName(dir.filePath(kDatos));
    std::vector<QByteArray> mounts;
    const auto unmount = qScopeGuard([&] {
        for (auto it = mounts.rbegin(); it != mounts.rend(); ++it)
            ::umount2(it->constData(), MNT_DETACH);
    });
    const auto mount = [&](const char *source, const QByteArray &target, const char *type,
                           unsigned long flags, const char *options) {
        if (::mount(source, target.constData(), type, flags, options) != 0)
            return false;
        mounts.push_back(target);
        return true;
    };
    const mode_t mask = ::umask(0222);
    if (!setup.startsWith(QStringLiteral("umask")))
        ::umask(mask);
    const auto restoreMask = qScopeGuard([mask] { ::umask(mask); });

    if (setup == QStringLiteral("bind mount")) {
        plainFile(dir, kOtro);
        plainFile(dir, kDatos, {});
        if (!mount(localName(dir.filePath(kOtro)).constData(), path, nullptr, MS_BIND, nullptr)) {
            GTEST_SKIP() << "cannot bind-mount a file here";
        }
    }
    if (setup.startsWith(QStringLiteral("full"))) {
        if (!mount("tarvenix-test", localName(folder.path()), "tmpfs", 0, "size=64k,mode=0700")) {
            GTEST_SKIP() << "cannot mount a tmpfs here";
        }
        const FileDescriptor filler(::open(localName(dir.filePath(QStringLiteral("relleno"))).constData(),
                                           O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        const QByteArray chunk(4096, 'r');
        while (::write(filler.get(), chunk.constData(), 4096) > 0) {}
        ASSERT_EQ(errno, ENOSPC);
    }
    if (setup.endsWith(QStringLiteral("dangling link")))
        symbolicLink(dir, kDatos, QStringLiteral("nuevo.txt"));
    if (setup == QStringLiteral("capability")) {
        plainFile(dir);
        chmod(dir, 0755);
        // cap_net_raw+ep, as setcap writes it (revision 2).
        const QByteArray capability = QByteArray::fromHex("0100000200200000000000000000000000000000");
        if (::setxattr(path.constData(), "security.capability", capability.constData(),
                       std::size_t(capability.size()), 0) != 0) {
            const int error = errno;
            GTEST_SKIP() << "cannot set file capabilities here: " << std::strerror(error);
        }
    }
    if (setup.startsWith(QStringLiteral("mode"))) {
        plainFile(dir);
        if (asNobody) {
            ASSERT_EQ(::chown(path.constData(), kNobody, kNobody), 0);
        }
        chmod(dir, mode_t(setup.mid(5).toInt(nullptr, 8)));
    }
    // An ordinary user can open the file or make a new one; what refuses it is the save.
    if (asNobody) {
        ASSERT_EQ(::chmod(localName(folder.path()).constData(), 0777), 0);
    }
    const QMap<QString, Entry> before = describe(folder.path());
    const QByteArray report = reportBytes(kKilobyteReport);

    Outcome saved = Outcome::Written;
    {
        if (asNobody && ::setresuid(kNobody, kNobody, 0) != 0) {
            GTEST_SKIP() << "cannot take another user id";
        }
        const auto backToRoot = qScopeGuard([&] {
            if (asNobody) {
                EXPECT_EQ(::setresuid(0, 0, 0), 0);
            }
        });
        if (asNobody && !created.isEmpty()) {
            ASSERT_EQ(::access(localName(folder.path()).constData(), W_OK), 0);
        }
        if (asNobody && created.isEmpty()) {
            ASSERT_EQ(::access(path.constData(), W_OK), 0);
        }
        saved = save(dir.filePath(kDatos), report);
    }

    ASSERT_EQ(saved, outcome);
    auto after = describe(folder.path());
    // Made by the ordinary user.
    for (const QString &entry : created)
        if (asNobody && after.contains(entry))
            after[entry].status.replace(QStringLiteral("owner 65534:0"), QStringLiteral("owner 0:0"));
    compareEntries(after, before, written, created, report, false);
}

INSTANTIATE_TEST_SUITE_P(Setups, SystemEdges, testing::ValuesIn(systemEdgeRows()), rowName<SystemEdgeRow>);

#else

TEST(SpecialFiles, WrittenAsTheyAre)
{
    GTEST_SKIP() << "needs FIFOs and device nodes";
}

TEST(NamesAsBytes, WriteTheFileNamed)
{
    GTEST_SKIP() << "needs byte names";
}

TEST(AppendedMeanwhile, CountsOnlyTheReport)
{
    GTEST_SKIP() << "needs fanotify";
}

TEST(TwoSaves, RunOneAfterTheOther)
{
    GTEST_SKIP() << "needs fanotify";
}

TEST(FolderSwapped, WritesTheFileLookedAt)
{
    GTEST_SKIP() << "needs fanotify";
}

TEST(LinksInASharedFolder, FollowedOnlyWhenTrusted)
{
    GTEST_SKIP() << "needs Linux user ids";
}

TEST(LinkPlantedMeanwhile, LookedAtAgain)
{
    GTEST_SKIP() << "needs FUSE";
}

TEST(KilledMidRewrite, LeavesTheOldBytesBeside)
{
    GTEST_SKIP() << "needs fork";
}

TEST(OldContentsNotPutBack, NamesTheCopy)
{
    GTEST_SKIP() << "needs FUSE";
}

TEST(SystemEdges, Save)
{
    GTEST_SKIP() << "needs Linux mounts, capabilities and user ids";
}

#endif

} // namespace
