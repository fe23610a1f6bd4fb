// The scanner's totals on small made trees: one table for Linux and Windows, where a rule is the
// same the same row. On Linux each total is also compared with the figure find gives for the
// same paths: `find -H PATH... -type f`, every file summed once by device and inode.

#include "scan/SizeScanner.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <winioctl.h>
#else
#include <fcntl.h>
#include <grp.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;
#endif

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tarvenix {
namespace {

namespace fs = std::filesystem;

struct Figure {
    ByteCount bytes;
    std::uint64_t files = 0;
    friend bool operator==(const Figure &, const Figure &) = default;
};

std::ostream &operator<<(std::ostream &out, const Figure &figure)
{
    return out << figure.bytes.digits() << " bytes in " << figure.files << " files";
}

#ifdef _WIN32
// UTF-8 (the test's literals) to the system's UTF-16.
NativePath native(const std::string &text)
{
    std::wstring wide(text.size(), L'\0');
    const int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(),
                                             static_cast<int>(text.size()), wide.data(),
                                             static_cast<int>(wide.size()));
    wide.resize(static_cast<std::size_t>(length));
    return wide;
}

// A scratch folder under the temporary folder, named with the \\?\ prefix so that paths past
// MAX_PATH work; removed with everything in it.
class Tree
{
public:
    Tree()
    {
        wchar_t temp[MAX_PATH + 1];
        const DWORD length = ::GetTempPathW(MAX_PATH + 1, temp);
        for (unsigned attempt = 0; root_.empty() && attempt < 1000; ++attempt) {
            NativePath candidate = L"\\\\?\\" + std::wstring(temp, length) + L"tarvenix-scan-" +
                                   std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
            if (::CreateDirectoryW(candidate.c_str(), nullptr))
                root_ = candidate;
        }
    }
    ~Tree() { remove(root_); }
    Tree(const Tree &) = delete;
    Tree &operator=(const Tree &) = delete;

    NativePath path(const std::string &relative) const
    {
        NativePath path = root_ + L'\\' + native(relative);
        for (wchar_t &ch : path)
            ch = ch == L'/' ? L'\\' : ch;
        return path;
    }

    void folder(const std::string &relative)
    {
        for (std::size_t slash = 0; slash != std::string::npos;) {
            slash = relative.find('/', slash + 1);
            ::CreateDirectoryW(path(relative.substr(0, slash)).c_str(), nullptr);
        }
    }
    void file(const std::string &relative, std::size_t size)
    {
        parentOf(relative);
        const HANDLE file = ::CreateFileW(path(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                                          nullptr);
        const std::string bytes(size, 'x');
        DWORD written = 0;
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(size), &written, nullptr);
        ::CloseHandle(file);
    }
    void hardLink(const std::string &target, const std::string &link)
    {
        parentOf(link);
        ::CreateHardLinkW(path(link).c_str(), path(target).c_str(), nullptr);
    }
    // A file of `size` bytes marked sparse, nothing written: false where its size cannot be set.
    bool sparse(const std::string &relative, std::uint64_t size)
    {
        parentOf(relative);
        const HANDLE file = ::CreateFileW(path(relative).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD returned = 0;
        ::DeviceIoControl(file, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr);
        LARGE_INTEGER end;
        end.QuadPart = static_cast<LONGLONG>(size);
        const bool set = ::SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
        ::CloseHandle(file);
        return set;
    }
    // Windows here mounts nothing inside a folder.
    bool mountTmpfs(const std::string &) { return false; }
    // The byte length and the allocation the system gives for the file itself, opened.
    std::pair<std::uint64_t, std::uint64_t> space(const std::string &relative) const
    {
        const HANDLE file = ::CreateFileW(path(relative).c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        FILE_STANDARD_INFO standard{};
        ::GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard);
        ::CloseHandle(file);
        return {static_cast<std::uint64_t>(standard.EndOfFile.QuadPart),
                static_cast<std::uint64_t>(standard.AllocationSize.QuadPart)};
    }
    // Takes every right on the folder from everyone, its owner too: false where the system
    // still lets it be listed (Wine run as root).
    bool close(const std::string &relative)
    {
        const NativePath folder = path(relative);
        if (!setAcl(folder, true))
            return false;
        locked_.push_back(folder);
        const HANDLE handle = ::CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ, nullptr,
                                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE)
            return true;
        ::CloseHandle(handle);
        return false;
    }

private:
    void parentOf(const std::string &relative)
    {
        const std::size_t slash = relative.rfind('/');
        if (slash != std::string::npos)
            folder(relative.substr(0, slash));
    }
    // An empty access list grants nothing; no list at all grants everything.
    static bool setAcl(const NativePath &path, bool empty)
    {
        SECURITY_DESCRIPTOR descriptor;
        ACL acl;
        return ::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
               ::InitializeAcl(&acl, sizeof acl, ACL_REVISION) &&
               ::SetSecurityDescriptorDacl(&descriptor, TRUE, empty ? &acl : nullptr, FALSE) &&
               ::SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, &descriptor);
    }
    void remove(const NativePath &path)
    {
        if (std::find(locked_.begin(), locked_.end(), path) != locked_.end())
            setAcl(path, false);
        WIN32_FIND_DATAW found;
        const HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    remove(path + L'\\' + name);
                else
                    ::DeleteFileW((path + L'\\' + name).c_str());
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
        ::RemoveDirectoryW(path.c_str());
    }

    NativePath root_;
    std::vector<NativePath> locked_;
};
#else
// A scratch folder under the temporary folder, removed with everything in it.
class Tree
{
public:
    explicit Tree(const fs::path &base = fs::temp_directory_path())
    {
        std::string pattern = (base / "tarvenix-scan-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        fs::permissions(root_, fs::perms(0755)); // another user may have to walk it
    }
    ~Tree()
    {
        for (const std::string &mountPoint : mounts_)
            ::umount2(mountPoint.c_str(), MNT_DETACH);
        // Folders made unreadable on purpose must be opened up again to be removed.
        std::error_code error;
        for (auto it = fs::recursive_directory_iterator(root_, error);
             it != fs::recursive_directory_iterator(); it.increment(error)) {
            if (it->is_directory(error) && !it->is_symlink(error))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, error);
        }
        for (const fs::path &folder : lockedFolders_)
            fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, error);
        fs::remove_all(root_, error);
    }
    Tree(const Tree &) = delete;
    Tree &operator=(const Tree &) = delete;

    std::string path(const std::string &relative) const { return (root_ / relative).string(); }

    void folder(const std::string &relative) { fs::create_directories(root_ / relative); }
    void file(const std::string &relative, std::size_t size)
    {
        fs::create_directories((root_ / relative).parent_path());
        std::ofstream(root_ / relative, std::ios::binary) << std::string(size, 'x');
    }
    void hardLink(const std::string &target, const std::string &link)
    {
        fs::create_directories((root_ / link).parent_path());
        fs::create_hard_link(root_ / target, root_ / link);
    }
    // `target` as written into the link: relative to the link's folder, or absolute.
    void symbolicLink(const std::string &target, const std::string &link)
    {
        fs::create_directories((root_ / link).parent_path());
        fs::create_symlink(target, root_ / link);
    }
    void fifo(const std::string &relative) { ::mkfifo(path(relative).c_str(), 0644); }
    // A file of `size` bytes that takes no room: false where the file system holds no such size.
    bool sparse(const std::string &relative, std::uint64_t size)
    {
        file(relative, 0);
        return ::truncate(path(relative).c_str(), static_cast<off_t>(size)) == 0;
    }
    void mode(const std::string &relative, unsigned mode)
    {
        lockedFolders_.push_back(root_ / relative);
        ::chmod(path(relative).c_str(), mode);
    }
    // A new tmpfs on the folder `relative`, unmounted with the tree: false where mounting is not
    // permitted.
    bool mountTmpfs(const std::string &relative)
    {
        folder(relative);
        if (::mount("tmpfs", path(relative).c_str(), "tmpfs", 0, "size=16m") != 0)
            return false;
        mounts_.push_back(path(relative));
        return true;
    }
    // The byte length and the space on disk of the file, as stat gives them.
    std::pair<std::uint64_t, std::uint64_t> space(const std::string &relative) const
    {
        struct stat status {
        };
        ::lstat(path(relative).c_str(), &status);
        return {static_cast<std::uint64_t>(status.st_size),
                static_cast<std::uint64_t>(status.st_blocks) * 512};
    }

private:
    fs::path root_;
    std::vector<fs::path> lockedFolders_;
    std::vector<std::string> mounts_;
};

// Runs find on `paths` and sums the sizes of the distinct files it lists; their space on disk
// (st_blocks * 512) in `allocated` when given.
Figure findFigure(const std::vector<std::string> &paths, ByteCount *allocated = nullptr)
{
    if (paths.empty())
        return {}; // find would walk the working folder
    std::vector<std::string> arguments = {"find", "-H"};
    arguments.insert(arguments.end(), paths.begin(), paths.end());
    arguments.insert(arguments.end(), {"-type", "f", "-printf", "%D %i %s %b\\n"});
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int out[2];
    if (::pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "find", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string listing;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        listing.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    if (spawned == 0)
        ::waitpid(pid, nullptr, 0);

    Figure figure;
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen;
    std::istringstream lines(listing);
    std::uint64_t device = 0, inode = 0, size = 0, blocks = 0;
    ByteCount space;
    while (lines >> device >> inode >> size >> blocks) {
        if (seen.emplace(device, inode).second) {
            figure.bytes.add(size);
            space.add(blocks * 512);
            ++figure.files;
        }
    }
    if (allocated)
        *allocated = space;
    return figure;
}

#endif

// A name of 26 characters; twelve of them nest past MAX_PATH (260) on their own.
std::string deepFolder(int levels)
{
    std::string path = "deep";
    for (int i = 0; i < levels; ++i)
        path += "/folder-with-a-long-name-" + std::to_string(i / 10) + std::to_string(i % 10);
    return path;
}

struct Case {
    const char *name;
    std::function<void(Tree &)> make;
    std::vector<std::string> items; // relative to the tree
    Figure expected;
    std::uint64_t unreadable;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

std::vector<NativePath> itemPaths(const Tree &tree, const std::vector<std::string> &items)
{
    std::vector<NativePath> paths;
    for (const std::string &item : items)
        paths.push_back(tree.path(item));
    return paths;
}

const Case cases[] = {
    {"nested folders",
     [](Tree &t) {
         t.file("top/a", 1);
         t.file("top/empty", 0);
         t.file("top/one/b", 4096);
         t.file("top/one/two/c", 100'000);
         t.file("top/one/two/three/d", 7);
         t.folder("top/one/two/hollow");
     },
     {"top"},
     {{104'104}, 5},
     0},
    {"hard links within a folder",
     [](Tree &t) {
         t.file("top/a", 1000);
         t.hardLink("top/a", "top/b");
         t.hardLink("top/a", "top/sub/c");
         t.file("top/d", 24);
     },
     {"top"},
     {{1024}, 2},
     0},
    {"hard links across dropped items",
     [](Tree &t) {
         t.file("one/a", 300);
         t.hardLink("one/a", "two/b");
         t.hardLink("one/a", "lone");
         t.file("two/c", 5);
     },
     {"one", "two", "lone"},
     {{305}, 2},
     0},
    {"paths past 260 characters",
     [](Tree &t) {
         t.file(deepFolder(5) + "/a", 10);
         t.file(deepFolder(12) + "/b", 200);
         t.file(deepFolder(20) + "/c", 3000);
         t.hardLink(deepFolder(20) + "/c", deepFolder(11) + "/c-again");
         t.file(deepFolder(20) + "/given", 40'000);
     },
     {"deep", deepFolder(20) + "/given"},
     {{43'210}, 4},
     0},
    {"names beyond the basic plane",
     [](Tree &t) {
         t.file("top/𝄞 música/😀 名前.txt", 5);
         t.file("top/𝄞 música/𐐷", 60);
         t.file("😀", 700);
     },
     {"top", "😀"},
     {{765}, 3},
     0},
#ifndef _WIN32
    {"symbolic link loops are not followed",
     [](Tree &t) {
         t.file("top/a", 10);
         t.symbolicLink(".", "top/self");
         t.symbolicLink("..", "top/sub/up");
         t.symbolicLink("y", "top/x");
         t.symbolicLink("x", "top/y");
         t.symbolicLink("/usr", "top/system");
         t.symbolicLink("a", "top/to-a");
     },
     {"top"},
     {{10}, 1},
     0},
    {"a dropped symbolic link counts as what it points to",
     [](Tree &t) {
         t.file("top/a", 1000);
         t.file("top/b", 24);
         t.symbolicLink("top", "to-top");
         t.symbolicLink("top/b", "to-b");
         t.file("other", 77);
         t.symbolicLink("other", "to-other");
     },
     {"to-top", "top", "to-b", "to-other"},
     {{1101}, 3},
     0},
    {"a FIFO counts nothing",
     [](Tree &t) {
         t.file("top/a", 3);
         t.fifo("top/pipe");
         t.symbolicLink("/dev/null", "top/null");
     },
     {"top", "top/pipe"},
     {{3}, 1},
     0},
#endif
    {"an empty folder", [](Tree &t) { t.folder("top"); }, {"top"}, {}, 0},
    {"several items, overlapping",
     [](Tree &t) {
         t.file("top/a", 11);
         t.file("top/sub/b", 22);
         t.file("top/sub/deeper/c", 33);
         t.file("apart", 44);
     },
     {"top/sub", "top", "top/sub/b", "apart", "apart", "top/sub/deeper"},
     {{110}, 4},
     0},
    {"a folder dropped with one inside it",
     [](Tree &t) {
         t.file("top/a", 11);
         t.file("top/sub/b", 22);
         t.file("top/sub/deeper/c", 33);
     },
     {"top/sub", "top", "top/sub/deeper"},
     {{66}, 3},
     0},
    {"a path that names nothing", [](Tree &t) { t.file("here", 9); }, {"here", "gone"}, {{9}, 1}, 1},
    // Many threads walk the folders at once, and may meet names of the one file at once.
    {"a file linked from many folders",
     [](Tree &t) {
         t.file("top/a", 1000);
         for (int i = 0; i < 40; ++i) {
             t.hardLink("top/a", "top/" + std::to_string(i) + "/a");
             t.file("top/" + std::to_string(i) + "/own", 1);
         }
     },
     {"top"},
     {{1040}, 41},
     0},
    {"no items at all", [](Tree &) {}, {}, {}, 0},
};

class SizeScannerTotals : public ::testing::TestWithParam<Case>
{
};

TEST_P(SizeScannerTotals, AreExact)
{
    const Case &c = GetParam();
    Tree tree;
    c.make(tree);
    const std::vector<NativePath> paths = itemPaths(tree, c.items);
#ifndef _WIN32
    ByteCount allocated;
    EXPECT_EQ(findFigure(paths, &allocated), c.expected);
#endif
    // 16: more threads than folders in every tree here; 0: as many as the scan chooses.
    for (unsigned threads : {1u, 2u, 16u, 0u}) {
        SizeScanner scanner(threads);
        const ScanResult result = scanner.scan(paths);
        EXPECT_EQ(result.status, ScanStatus::Complete) << threads << " threads";
        EXPECT_EQ((Figure{result.bytes, result.files}), c.expected) << threads << " threads";
        EXPECT_EQ(result.unreadable, c.unreadable) << threads << " threads";
#ifndef _WIN32
        EXPECT_EQ(result.allocated, allocated) << threads << " threads";
#endif
        EXPECT_EQ(scanner.progress().files, result.files);
        EXPECT_EQ(scanner.progress().bytes, result.bytes);
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, SizeScannerTotals, ::testing::ValuesIn(cases), [](const auto &row) {
    std::string name = row.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// The space on disk, on the file systems the tree lies on: each row names the files that count,
// each once, and the scan must give the sums of their own byte lengths and space on disk exactly.
struct SpaceCase {
    const char *name;
    std::function<bool(Tree &)> make; // false: the system here cannot make the tree
    std::vector<std::string> items; // given to the scan
    std::vector<std::string> counted; // the files that count, one name for each
};

void PrintTo(const SpaceCase &c, std::ostream *out)
{
    *out << c.name;
}

std::vector<std::string> smallFiles()
{
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i)
        names.push_back("top/small-" + std::to_string(i));
    return names;
}

const SpaceCase spaceCases[] = {
    {"a sparse image and a small file",
     [](Tree &t) {
         t.file("top/notes", 5000);
         return t.sparse("top/disk.img", std::uint64_t{1} << 30);
     },
     {"top"},
     {"top/disk.img", "top/notes"}},
    {"small files",
     [](Tree &t) {
         for (const std::string &name : smallFiles())
             t.file(name, 1);
         return true;
     },
     {"top"},
     smallFiles()},
    {"a hard link counted once",
     [](Tree &t) {
         t.file("top/a", 10'000);
         t.hardLink("top/a", "top/sub/b");
         t.hardLink("top/a", "c");
         return true;
     },
     {"top", "c"},
     {"top/a"}},
    {"a folder mounted inside",
     [](Tree &t) {
         t.file("top/a", 3000);
         if (!t.mountTmpfs("top/mounted"))
             return false;
         t.file("top/mounted/b", 70'000);
         t.file("top/mounted/sub/c", 1);
         return true;
     },
     {"top"},
     {"top/a", "top/mounted/b", "top/mounted/sub/c"}},
};

class SizeScannerSpace : public ::testing::TestWithParam<SpaceCase>
{
};

TEST_P(SizeScannerSpace, IsTheFilesOwn)
{
    const SpaceCase &c = GetParam();
    Tree tree;
    if (!c.make(tree))
        GTEST_SKIP() << "the tree cannot be made here (sparse files or mounts not permitted)";
    ByteCount bytes, allocated;
    for (const std::string &file : c.counted) {
        const auto [size, space] = tree.space(file);
        bytes.add(size);
        allocated.add(space);
    }
    const ScanResult result = SizeScanner().scan(itemPaths(tree, c.items));
    EXPECT_EQ(result.status, ScanStatus::Complete);
    EXPECT_EQ(result.files, c.counted.size());
    EXPECT_EQ(result.bytes, bytes);
    EXPECT_EQ(result.allocated, allocated);
}

INSTANTIATE_TEST_SUITE_P(Files, SizeScannerSpace, ::testing::ValuesIn(spaceCases), [](const auto &row) {
    std::string name = row.param.name;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

TEST(ByteCount, DigitsAndNearestDouble)
{
    struct Row {
        ByteCount count;
        const char *digits;
        double nearest;
    };
    const Row rows[] = {
        {{0, 0}, "0", 0.0},
        {{1024, 0}, "1024", 1024.0},
        {{(1ULL << 53) + 1, 0}, "9007199254740993", 9007199254740992.0}, // tie: to even
        {{(1ULL << 53) + 3, 0}, "9007199254740995", 9007199254740996.0}, // tie: to even
        {{UINT64_MAX, 0}, "18446744073709551615", 18446744073709551616.0},
        {{0, 1}, "18446744073709551616", 18446744073709551616.0},
        {{1, 1}, "18446744073709551617", 18446744073709551616.0},
        {{UINT64_MAX, UINT64_MAX}, "340282366920938463463374607431768211455", 0x1p128},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(row.count.digits(), row.digits);
        EXPECT_EQ(row.count.toDouble(), row.nearest) << row.digits;
    }
}

#ifndef _WIN32
// The example of the header, as it stands there.
TEST(SizeScanner, HeaderExample)
{
    Tree tree;
    tree.file("photos/a.jpg", 1000);
    tree.file("photos/b.jpg", 24);
    tree.hardLink("photos/a.jpg", "photos/c.jpg");
    tree.symbolicLink("/usr", "photos/usr");
    tree.fifo("photos/pipe");
    tree.symbolicLink("photos/b.jpg", "to-b");
    SizeScanner scanner;
    const ScanResult result = scanner.scan({tree.path("photos"), tree.path("to-b")});
    EXPECT_EQ(result.status, ScanStatus::Complete);
    EXPECT_EQ(result.bytes, ByteCount{1024});
    // 8192 on a volume of 4096-byte blocks; whatever the volume gives here.
    EXPECT_EQ(result.allocated.low, tree.space("photos/a.jpg").second + tree.space("photos/b.jpg").second);
    EXPECT_EQ(result.files, 2u);
    EXPECT_EQ(result.unreadable, 0u);
}

// Sizes that add up beyond 2^64 are summed exactly. Sparse files on tmpfs, which takes a size
// of 2^63 - 1.
TEST(SizeScanner, SumsBeyond64Bits)
{
    Tree tree("/dev/shm");
    constexpr std::uint64_t kLargest = 0x7FFF'FFFF'FFFF'FFFF;
    if (!tree.sparse("top/a", kLargest) || !tree.sparse("top/b", kLargest) ||
        !tree.sparse("top/sub/c", kLargest))
        GTEST_SKIP() << "no file system here takes files of 2^63 - 1 bytes";
    tree.file("top/d", 2);
    SizeScanner scanner;
    const ScanResult result = scanner.scan({tree.path("top")});
    EXPECT_EQ(result.bytes.digits(), "27670116110564327423");
    EXPECT_EQ(result.files, 4u);
    EXPECT_EQ(scanner.progress().bytes, result.bytes);
}

// A file bind-mounted onto another one inside the dropped folder is one file: the same device
// and inode, though each name has one link. The system writes a blank, a tab or a backslash in
// the name of a mount point as an escape, which must be read back to find the file.
TEST(SizeScanner, BindMountedFileCountsOnce)
{
    for (const std::string name : {"b", "b c\\d\te"}) {
        SCOPED_TRACE(name);
        Tree tree;
        tree.file("top/a", 100);
        tree.file("top/sub/" + name, 0);
        tree.file("top/c", 5);
        const std::string target = tree.path("top/sub/" + name);
        if (::mount(tree.path("top/a").c_str(), target.c_str(), nullptr, MS_BIND, nullptr) != 0)
            GTEST_SKIP() << "mounting is not permitted here: " << std::strerror(errno);
        const ScanResult result = SizeScanner().scan({tree.path("top")});
        ::umount2(target.c_str(), MNT_DETACH);
        EXPECT_EQ((Figure{result.bytes, result.files}), (Figure{{105}, 2}));
    }
}

// What the scanner and find give, as seen by whoever runs `run`.
struct Seen {
    ScanResult result;
    Figure expected;
};

// Runs `scanAndFind` as an ordinary user when this process is root, since root reads
// everything: in a child process that gives up root for the user "nobody" (65534).
// Gives false when that is not possible here.
bool runAsOrdinaryUser(const std::function<Seen()> &scanAndFind, Seen &seen)
{
    if (::geteuid() != 0) {
        seen = scanAndFind();
        return true;
    }
    int channel[2];
    if (::pipe(channel) != 0)
        return false;
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        ::close(channel[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const Seen mine = scanAndFind();
        const ssize_t written = ::write(channel[1], &mine, sizeof mine);
        ::_exit(written == static_cast<ssize_t>(sizeof mine) ? 0 : 3);
    }
    ::close(channel[1]);
    const ssize_t got = ::read(channel[0], &seen, sizeof seen);
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return got == static_cast<ssize_t>(sizeof seen) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A proc file system mounted inside a dropped folder is not entered: its files' sizes are no
// stored bytes. Dropped by itself, it counts nothing, and so does a file on it.
TEST(SizeScanner, KernelFileSystemsCountNothing)
{
    Tree tree;
    tree.file("top/a", 100);
    tree.file("top/sub/b", 20);
    tree.folder("top/sub/proc");
    const std::string proc = tree.path("top/sub/proc");
    if (::mount("proc", proc.c_str(), "proc", 0, nullptr) != 0)
        GTEST_SKIP() << "mounting proc is not permitted here: " << std::strerror(errno);
    const ScanResult inside = SizeScanner().scan({tree.path("top")});
    const ScanResult alone = SizeScanner().scan({proc, proc + "/self/status", "/proc/self/status"});
    ::umount2(proc.c_str(), MNT_DETACH);
    EXPECT_EQ((Figure{inside.bytes, inside.files}), (Figure{{120}, 2}));
    EXPECT_EQ(inside.unreadable, 0u);
    EXPECT_EQ((Figure{alone.bytes, alone.files}), Figure{});
    EXPECT_EQ(alone.unreadable, 0u);
}
#endif

struct UnreadableCase {
    const char *name;
    unsigned mode; // of the folder "top/locked", which holds two files and a folder
    std::uint64_t unreadable;
};

class SizeScannerUnreadable : public ::testing::TestWithParam<UnreadableCase>
{
};

// The readable part counts; every entry that cannot be read is skipped and counted.
TEST_P(SizeScannerUnreadable, SkipsAndCounts)
{
    const UnreadableCase &c = GetParam();
    Tree tree;
    tree.file("top/a", 100);
    tree.file("top/locked/b", 20);
    tree.file("top/locked/c", 3);
    tree.file("top/locked/inner/d", 4);
    const std::vector<NativePath> paths = {tree.path("top")};
#ifdef _WIN32
    if (c.mode != 0)
        GTEST_SKIP() << "a folder that can be listed but not entered is a Linux one";
    if (!tree.close("top/locked"))
        GTEST_SKIP() << "the system lets every folder be read here (Wine run as root)";
    const ScanResult result = SizeScanner().scan(paths);
#else
    tree.symbolicLink("b", "top/locked/to-b");
    tree.mode("top/locked", c.mode);
    Seen seen;
    const bool ran = runAsOrdinaryUser(
        [&paths] {
            SizeScanner scanner;
            return Seen{scanner.scan(paths), findFigure(paths)};
        },
        seen);
    if (!ran)
        GTEST_SKIP()
            << "running as root and unable to become the user nobody: unreadable folders cannot be made";
    const ScanResult &result = seen.result;
    EXPECT_EQ((Figure{result.bytes, result.files}), seen.expected);
#endif
    EXPECT_EQ(result.status, ScanStatus::Complete);
    EXPECT_EQ((Figure{result.bytes, result.files}), (Figure{{100}, 1}));
    EXPECT_EQ(result.unreadable, c.unreadable);
}

INSTANTIATE_TEST_SUITE_P(Folders, SizeScannerUnreadable,
                         ::testing::Values(
                             // Cannot be opened: the folder is one unreadable entry.
                             UnreadableCase{"closed", 0000, 1},
                             // Can be listed but not entered: each file and folder in it is one;
                             // the symbolic link needs no look and counts nothing anyway.
                             UnreadableCase{"listable_only", 0444, 3}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(SizeScanner, CancelledBeforeItStartsScansNothing)
{
    Tree tree;
    tree.file("top/a", 5);
    SizeScanner scanner;
    scanner.cancel();
    const ScanResult result = scanner.scan({tree.path("top")});
    EXPECT_EQ(result.status, ScanStatus::Cancelled);
    EXPECT_EQ(result.files, 0u);
    EXPECT_TRUE(scanner.isCancelled());
}

// Another thread watches the progress and cancels as soon as the first files are counted; the
// scan then stops short of the total. The watcher may, on a starved machine, come too late for
// one round, so a few rounds are run and one must have been cut short; every round that was
// not must give the exact total.
TEST(SizeScanner, CancelledFromAnotherThreadStopsShort)
{
    Tree tree;
    constexpr int folders = 100;
    constexpr int filesPerFolder = 100;
    for (int f = 0; f < folders; ++f)
        for (int i = 0; i < filesPerFolder; ++i)
            tree.file("top/" + std::to_string(f) + "/sub/" + std::to_string(i), 1);
    constexpr std::uint64_t total = folders * filesPerFolder;

    bool cutShort = false;
    for (int round = 0; round < 5 && !cutShort; ++round) {
        SizeScanner scanner;
        std::atomic<bool> done{false};
        std::jthread watcher([&scanner, &done] {
            while (!done.load() && scanner.progress().files == 0)
                std::this_thread::yield();
            scanner.cancel();
        });
        const ScanResult result = scanner.scan({tree.path("top")});
        done = true;
        watcher.join();
        if (result.status == ScanStatus::Cancelled) {
            EXPECT_LT(result.files, total);
            cutShort = true;
        } else {
            EXPECT_EQ(result.status, ScanStatus::Complete);
            EXPECT_EQ(result.files, total);
        }
    }
    EXPECT_TRUE(cutShort);
}

} // namespace
} // namespace tarvenix
