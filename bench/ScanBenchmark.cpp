// How long the exact size of a folder takes: SizeScanner against `du -sb`, against a plain
// std::filesystem::recursive_directory_iterator walk and against an fts(3) walk, on the same
// trees in the same run.
//
//   build/bench/bench_scan [ROUNDS] [FOLDER...]
//
// Trees: a made one under the temporary folder (10^5 regular file entries in the 1000 deepest
// of 1111 nested folders, one in ten a hard link to a file elsewhere in the tree, three symbolic
// links in every folder), removed at the end, and /usr, with warm caches; /usr/share with cold
// ones. Or the FOLDERs given, warm. Each tool runs once to warm the caches, then ROUNDS times
// (default 5; at most 3 for a cold tree), the order rotating from round to round; the table
// gives the median wall time and processor time of each. For a cold tree the caches are dropped
// before every run, which takes root; without it the cold rows are skipped with a message.
//
// "scan" is the scanner as the program runs it, choosing its threads; "scan 2t" the same with
// two threads, to show what the number of threads gives. du runs as a process of its own, as a
// user would run it; its figure also counts folders and links, so only the scanner's and the
// other walks' totals are the same number. Target: scan at most 0.5 x du -sb.
//
// The scan's space on disk is checked against the sum of st_blocks * 512 that the fts walk
// gives, hard-linked files once.
//
// With TARVENIX_WINE_SCAN naming the Windows build's scan_rounds.exe, the Windows scan of each
// tree also runs under Wine (in WINEPREFIX, the tree seen through drive Z:), timed inside Wine
// without Wine's start-up, and its medians are set beside the Linux scan's:
//
//   WINEPREFIX=$PWD/build-windows-core/wine TARVENIX_WINE_SCAN=build-windows-core/bench/scan_rounds.exe
//       build-bench/bench/bench_scan

#include "scan/SizeScanner.h"

#include <fcntl.h>
#include <fts.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double cpuSeconds(const struct rusage &usage)
{
    const auto seconds = [](const timeval &t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ownCpuSeconds()
{
    struct rusage usage {
    };
    ::getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// "d7", "f42": a prefix letter and a number. (Built by appending: "d" + std::to_string(i) trips
// a false -Wrestrict of GCC 12 at -O3.)
std::string named(char prefix, int number)
{
    std::string name(1, prefix);
    name += std::to_string(number);
    return name;
}

// Builds the made tree under `root`: folders d0..d9 / d0..d9 / d0..d9, each of the 1000 deepest
// holding 100 file entries, sparse files of assorted sizes, every tenth a hard link to a file of
// another folder; every folder also holds a link to a file, one to its parent and one to /usr.
void makeTree(const fs::path &root)
{
    std::vector<fs::path> leaves;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b)
            for (int c = 0; c < 10; ++c)
                leaves.push_back(root / named('d', a) / named('d', b) / named('d', c));
    std::uint64_t n = 0;
    for (std::size_t leaf = 0; leaf < leaves.size(); ++leaf) {
        fs::create_directories(leaves[leaf]);
        for (int i = 0; i < 100; ++i, ++n) {
            const fs::path file = leaves[leaf] / named('f', i);
            if (i % 10 == 9 && leaf > 0) {
                fs::create_hard_link(leaves[leaf - 1] / named('f', i - 1), file);
                continue;
            }
            const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (descriptor >= 0) {
                if (::ftruncate(descriptor, static_cast<off_t>((n * 7919) % 200'000)) != 0)
                    std::perror("ftruncate");
                ::close(descriptor);
            }
        }
    }
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (!it->is_directory() || it->is_symlink())
            continue;
        const fs::path folder = it->path();
        fs::create_symlink("f0", folder / "to-file");
        fs::create_symlink("..", folder / "to-parent");
        fs::create_symlink("/usr", folder / "to-usr");
    }
}

// `du -sb folder` with its output thrown away; gives the processor time du took.
double runDu(const std::string &folder)
{
    std::string du = "du", sb = "-sb", target = folder;
    char *argv[] = {du.data(), sb.data(), target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    struct rusage usage {
    };
    if (posix_spawnp(&pid, "du", &actions, nullptr, argv, environ) == 0)
        ::wait4(pid, nullptr, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    return cpuSeconds(usage);
}

// The same figure as the scanner's, the plain way: one thread, one path lookup per file.
std::uint64_t filesystemTotal(const std::string &folder)
{
    std::uint64_t bytes = 0;
    std::set<std::pair<dev_t, ino_t>> linked;
    std::error_code error;
    for (auto it =
             fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error || !it->is_regular_file(error) || it->is_symlink(error))
            continue;
        struct stat status;
        if (::lstat(it->path().c_str(), &status) != 0)
            continue;
        if (status.st_nlink > 1 && !linked.emplace(status.st_dev, status.st_ino).second)
            continue;
        bytes += static_cast<std::uint64_t>(status.st_size);
    }
    return bytes;
}

// The same figure through the C library's fts(3), as du walks: one thread, stat'ed by fts. Also
// the space on disk of the same files in `allocated`.
std::uint64_t ftsTotal(const std::string &folder, std::uint64_t &allocated)
{
    std::uint64_t bytes = 0;
    allocated = 0;
    std::set<std::pair<dev_t, ino_t>> linked;
    std::string root = folder;
    char *const roots[] = {root.data(), nullptr};
    FTS *walk = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    if (walk == nullptr)
        return 0;
    while (const FTSENT *entry = ::fts_read(walk)) {
        if (entry->fts_info != FTS_F)
            continue;
        const struct stat &status = *entry->fts_statp;
        if (status.st_nlink > 1 && !linked.emplace(status.st_dev, status.st_ino).second)
            continue;
        bytes += static_cast<std::uint64_t>(status.st_size);
        allocated += static_cast<std::uint64_t>(status.st_blocks) * 512;
    }
    ::fts_close(walk);
    return bytes;
}

struct Times {
    double wall = 0;
    double cpu = 0;
};

// The Windows scan of `folder` under Wine: its medians, and its total in bytes; nothing when it
// did not run.
std::optional<std::pair<Times, std::string>> wineScan(const std::string &program, const std::string &folder,
                                                      int rounds)
{
    std::string windowsPath = "Z:" + folder;
    std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
    std::string wine = "wine", exe = program, count = std::to_string(rounds);
    char *argv[] = {wine.data(), exe.data(), count.data(), windowsPath.data(), nullptr};
    int out[2];
    if (::pipe(out) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "wine", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    Times times;
    char bytes[64] = "";
    if (std::sscanf(output.c_str(), "%lf %lf %63s", &times.wall, &times.cpu, bytes) != 3)
        return std::nullopt;
    return std::pair{times, std::string(bytes)};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Empties the kernel's caches of pages, folder entries and inodes; false when it may not.
bool dropCaches()
{
    ::sync();
    const int descriptor = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool dropped = ::write(descriptor, "3", 1) == 1;
    ::close(descriptor);
    return dropped;
}

struct Tree {
    std::string label;
    std::string folder;
    bool cold = false;
};

// Gives the scan's medians and its total in bytes; nothing when the tree was skipped.
std::optional<std::pair<Times, std::string>> measure(const Tree &tree, int rounds)
{
    const std::string &folder = tree.folder;
    if (tree.cold && !dropCaches()) {
        std::printf("| %-10s | skipped: dropping the caches takes root\n", tree.label.c_str());
        return std::nullopt;
    }
    tarvenix::ScanResult scanned, scannedTwo;
    std::uint64_t walked = 0, ftsWalked = 0, ftsAllocated = 0;
    // Each gives the processor time it took.
    const std::function<double()> tools[] = {
        [&] {
            const double before = ownCpuSeconds();
            scanned = tarvenix::SizeScanner().scan({folder});
            return ownCpuSeconds() - before;
        },
        [&] { return runDu(folder); },
        [&] {
            const double before = ownCpuSeconds();
            walked = filesystemTotal(folder);
            return ownCpuSeconds() - before;
        },
        [&] {
            const double before = ownCpuSeconds();
            ftsWalked = ftsTotal(folder, ftsAllocated);
            return ownCpuSeconds() - before;
        },
        [&] {
            const double before = ownCpuSeconds();
            scannedTwo = tarvenix::SizeScanner(2).scan({folder});
            return ownCpuSeconds() - before;
        },
    };
    constexpr int toolCount = 5;
    std::vector<double> wall[toolCount], cpu[toolCount];
    if (!tree.cold) {
        for (const auto &tool : tools)
            tool();
    }
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < toolCount; ++k) {
            const int tool = (round + k) % toolCount;
            if (tree.cold)
                dropCaches();
            const auto start = Clock::now();
            cpu[tool].push_back(tools[tool]());
            wall[tool].push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    const auto row = [&tree](const char *what, const std::vector<double> *times) {
        const double scan = median(times[0]), du = median(times[1]), walk = median(times[2]),
                     fts = median(times[3]), two = median(times[4]);
        std::printf(
            "| %-10s | %-4s | %-9s | %7.3f | %7.3f | %7.3f | %15.3f | %7.3f | %7.2f | %10.2f | %8.2f |\n",
            tree.label.c_str(), tree.cold ? "cold" : "warm", what, scan, two, du, walk, fts, scan / du,
            two / du, scan / fts);
    };
    row("wall", wall);
    row("processor", cpu);
    const tarvenix::ByteCount bytes = scanned.bytes;
    if (bytes != tarvenix::ByteCount{walked} || walked != ftsWalked || scannedTwo.bytes != bytes)
        std::printf("  totals differ: scan %s bytes, with two threads %s, std::filesystem %llu, fts %llu\n",
                    bytes.digits().c_str(), scannedTwo.bytes.digits().c_str(),
                    static_cast<unsigned long long>(walked), static_cast<unsigned long long>(ftsWalked));
    if (scanned.allocated != tarvenix::ByteCount{ftsAllocated} || scannedTwo.allocated != scanned.allocated)
        std::printf("  space on disk differs: scan %s bytes, with two threads %s, fts %llu\n",
                    scanned.allocated.digits().c_str(), scannedTwo.allocated.digits().c_str(),
                    static_cast<unsigned long long>(ftsAllocated));
    return std::pair{Times{median(wall[0]), median(cpu[0])}, bytes.digits()};
}

} // namespace

int main(int argc, char *argv[])
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<Tree> trees;
    std::string made;
    if (argc > 2) {
        for (int i = 2; i < argc; ++i)
            trees.push_back({argv[i], argv[i]});
    } else {
        std::string pattern = (fs::temp_directory_path() / "tarvenix-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        made = pattern;
        std::printf("Making the tree in %s ...\n", made.c_str());
        std::fflush(stdout);
        try {
            makeTree(made);
        } catch (const fs::filesystem_error &error) {
            std::fprintf(stderr, "%s\n", error.what());
            fs::remove_all(made);
            return 1;
        }
        trees.push_back({"made", made});
        trees.push_back({"/usr", "/usr"});
        trees.push_back({"/usr/share", "/usr/share", true});
    }
    std::printf("Medians of %d rounds (cold: of %d), in seconds: wall time, and processor time (user +\n"
                "system, all threads)\n\n",
                rounds, std::min(rounds, 3));
    std::printf("| %-10s | %-4s | %-9s | %7s | %7s | %7s | %15s | %7s | %7s | %10s | %8s |\n", "tree", "",
                "time", "scan", "scan 2t", "du -sb", "std::filesystem", "fts", "scan/du", "scan 2t/du",
                "scan/fts");
    std::printf("|------------|------|-----------|---------|---------|---------|-----------------|---------|"
                "---------|------------|----------|\n");
    const char *wineProgram = std::getenv("TARVENIX_WINE_SCAN");
    std::vector<std::optional<std::pair<Times, std::string>>> native;
    for (const Tree &tree : trees)
        native.push_back(measure(tree, tree.cold ? std::min(rounds, 3) : rounds));
    if (wineProgram && *wineProgram) {
        std::printf("\nThe Windows scan under Wine against the Linux scan, warm, medians in seconds\n\n");
        std::printf("| %-10s | %-9s | %7s | %7s | %10s |\n", "tree", "time", "Linux", "Wine", "Wine/Linux");
        std::printf("|------------|-----------|---------|---------|------------|\n");
        for (std::size_t i = 0; i < trees.size(); ++i) {
            if (trees[i].cold || !native[i])
                continue;
            const auto wine = wineScan(wineProgram, trees[i].folder, rounds);
            if (!wine) {
                std::printf("| %-10s | the scan under Wine did not run\n", trees[i].label.c_str());
                continue;
            }
            const Times &own = native[i]->first;
            const char *label = trees[i].label.c_str();
            std::printf("| %-10s | %-9s | %7.3f | %7.3f | %10.2f |\n", label, "wall", own.wall,
                        wine->first.wall, wine->first.wall / own.wall);
            std::printf("| %-10s | %-9s | %7.3f | %7.3f | %10.2f |\n", label, "processor", own.cpu,
                        wine->first.cpu, wine->first.cpu / own.cpu);
            if (wine->second != native[i]->second)
                std::printf("  totals differ: Linux %s bytes, Wine %s bytes\n", native[i]->second.c_str(),
                            wine->second.c_str());
        }
    }
    if (!made.empty()) {
        std::error_code error;
        fs::remove_all(made, error);
    }
    return 0;
}
