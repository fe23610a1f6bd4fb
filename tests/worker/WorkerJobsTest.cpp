// The worker's jobs as the window frames them and reads them back (WorkerProtocol): the scan's
// records, the command line's names of nothing, a save whose input was cut short, the save's
// answers; and the helper program itself, which loads no Qt.

#include "protocol/WorkerProtocol.h"
#include "worker/SaveJob.h"
#include "worker/ScanJob.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

using namespace tarvenix;
using Paths = std::vector<NativePath>;

namespace {

// Not valid UTF-8: what a QString round trip would turn into U+FFFD.
const std::string rawName = "\xff\xfe-crudo";

// A scratch folder made the working directory: "a" (1 byte), "-style" (2 bytes), rawName (3
// bytes), a folder "tree" holding "b" (4 bytes), and "broken", a symbolic link to nothing.
class InScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvenix-jobs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        std::filesystem::create_directory("tree");
        for (const auto &[name, size] :
             {std::pair{std::string("a"), 1U}, std::pair{std::string("-style"), 2U}, std::pair{rawName, 3U},
              std::pair{std::string("tree/b"), 4U}})
            std::ofstream(name) << std::string(size, 'x');
        std::filesystem::create_symlink("nowhere", "broken");
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

    std::filesystem::path folder_;

private:
    std::filesystem::path previous_;
};

// The lines a job writes.
std::vector<std::string> linesOf(int (*run)(std::string_view,
                                            const std::function<bool(const std::string &)> &),
                                 const std::string &input, int &exitCode)
{
    std::vector<std::string> lines;
    exitCode = run(input, [&lines](const std::string &line) {
        lines.push_back(line);
        return true;
    });
    return lines;
}

} // namespace

// With names of nothing left out (the command line), and without (a drop): the end record
// read back as the window reads it.
TEST_F(InScratchFolder, ScanLeavesOutNamesOfNothingOnlyWhenAsked)
{
    struct Row {
        const char *name;
        Paths paths;
        bool leaveOut;
        std::uint64_t bytes, files, unreadable, measured;
    };
    // clang-format off
    const Row rows[] = {
        {"files and a folder",           {"a", "tree", "./a"},           true,  5, 2, 0, 3},
        {"nothing there",                {"gone", "tree/gone", "a", ""}, true,  1, 1, 0, 1},
        {"the same, from a drop",        {"gone", "tree/gone", "a", ""}, false, 1, 1, 3, 4},
        {"beneath a file",               {"a/x"},                        true,  0, 0, 0, 0},
        {"too long for any name",        {std::string(5000, 'x')},       true,  0, 0, 0, 0},
        {"a name that is no UTF-8",      {rawName},                      true,  3, 1, 0, 1},
        {"a dangling link is something", {"broken"},                     true,  0, 0, 1, 1},
        {"a file named like an option",  {"-style"},                     true,  2, 1, 0, 1},
        {"no paths",                     {},                             false, 0, 0, 0, 0},
    };
    // clang-format on
    for (const Row &row : rows) {
        int exitCode = -1;
        const std::vector<std::string> lines = linesOf(
            &ScanJob::run, WorkerProtocol::scanInput({row.paths, row.leaveOut}), exitCode);
        EXPECT_EQ(exitCode, 0) << row.name;
        ASSERT_FALSE(lines.empty()) << row.name;
        const std::string expected = "r 0 0 " + std::to_string(row.bytes) + ' ' + std::to_string(row.files) +
                                     ' ' + std::to_string(row.unreadable) + ' ' +
                                     std::to_string(row.measured) + '\n';
        EXPECT_EQ(lines.back(), expected) << row.name;
        const auto record = WorkerProtocol::scanRecord(
            std::string_view(lines.back()).substr(0, lines.back().size() - 1));
        ASSERT_TRUE(record && std::holds_alternative<WorkerProtocol::ScanEnd>(*record)) << row.name;
        EXPECT_EQ(
            std::get<WorkerProtocol::ScanEnd>(*record),
            (WorkerProtocol::ScanEnd{true, ByteCount{row.bytes, 0}, row.files, row.unreadable, row.measured}))
            << row.name;
    }
}

TEST(WorkerProtocol, ScanRecords)
{
    struct Row {
        const char *line;
        bool valid;
    };
    // clang-format off
    const Row rows[] = {
        {"p 12 1 0",                                   true},
        {"r 0 18446744073709551615 5 7 1 2",           true},
        {"r 2 0 0 0 0 1",                              true},
        {"r 3 0 0 0 0 1",                              false}, // no such status
        {"p 12 1",                                     false},
        {"p 12 1 0 9",                                 false},
        {"p 12  1 0",                                  false},
        {"p 12 1 18446744073709551616",                false}, // beyond 64 bits
        {"x 1 2 3",                                    false},
        {"",                                           false},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(WorkerProtocol::scanRecord(row.line).has_value(), row.valid) << row.line;
    const auto progress = WorkerProtocol::scanRecord("p 12 1 5");
    ASSERT_TRUE(progress && std::holds_alternative<WorkerProtocol::ScanProgress>(*progress));
    EXPECT_EQ(std::get<WorkerProtocol::ScanProgress>(*progress),
              (WorkerProtocol::ScanProgress{12, ByteCount{5, 1}}));
    EXPECT_EQ(WorkerProtocol::scanLine(*progress), "p 12 1 5\n");
    const auto failed = WorkerProtocol::scanRecord("r 2 0 0 0 0 1");
    ASSERT_TRUE(failed && std::holds_alternative<WorkerProtocol::ScanEnd>(*failed));
    EXPECT_FALSE(std::get<WorkerProtocol::ScanEnd>(*failed).complete);
}

// A path cut short, or no flag, is no input: nothing is scanned.
TEST(ScanJob, MalformedInputIsRefused)
{
    for (const std::string &input : {std::string(), std::string("x"), std::string("1a\0b", 4)}) {
        int exitCode = -1;
        EXPECT_TRUE(linesOf(&ScanJob::run, input, exitCode).empty());
        EXPECT_EQ(exitCode, 2);
    }
}

// The report's bytes arrive whole or the file is never touched: a save whose window went away
// while the bytes were on their way writes nothing.
TEST_F(InScratchFolder, SaveWritesOnlyAWholeReport)
{
    const std::string path = (folder_ / "informe.txt").string();
    const std::string whole = WorkerProtocol::saveInput({path, std::string("dos\r\n\0x", 7)});
    struct Row {
        const char *name;
        std::string input;
        int exitCode;
        std::vector<std::string> lines;
        std::string content; // empty: no file
    };
    const Row rows[] = {
        {"cut short", whole.substr(0, whole.size() - 1), 2, {}, ""},
        {"too long", whole + "y", 2, {}, ""},
        {"no length", path + '\0', 2, {}, ""},
        {"no path", WorkerProtocol::saveInput({"", "x"}), 2, {}, ""},
        {"whole", whole, 0, {"written\n"}, std::string("dos\r\n\0x", 7)},
        {"a folder that is not there",
         WorkerProtocol::saveInput({path + "/x", "x"}),
         0,
         {"cannot-create\n"},
         std::string("dos\r\n\0x", 7)},
    };
    for (const Row &row : rows) {
        int exitCode = -1;
        EXPECT_EQ(linesOf(&SaveJob::run, row.input, exitCode), row.lines) << row.name;
        EXPECT_EQ(exitCode, row.exitCode) << row.name;
        std::ifstream file(path, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), row.content) << row.name;
    }
}

// The save's answer as the window reads it back, the kept copy's name by its bytes.
TEST(WorkerProtocol, SaveAnswers)
{
    using Outcome = WorkerProtocol::SaveOutcome;
    struct Row {
        const char *line;
        std::optional<WorkerProtocol::SaveAnswer> answer;
    };
    // clang-format off
    const Row rows[] = {
        {"written",                                 WorkerProtocol::SaveAnswer{Outcome::Written, {}}},
        {"cannot-create",                           WorkerProtocol::SaveAnswer{Outcome::CannotCreate, {}}},
        {"not-written-in-full",                     WorkerProtocol::SaveAnswer{Outcome::NotWrittenInFull, {}}},
        {"not-written-in-full 2f612e7e31",          WorkerProtocol::SaveAnswer{Outcome::NotWrittenInFull, "/a.~1"}},
        {"not-written-in-full 2f0aff",              WorkerProtocol::SaveAnswer{Outcome::NotWrittenInFull, "/\n\xff"}},
        {"not-written-in-full ",                    std::nullopt},
        {"not-written-in-full 2f6",                 std::nullopt},
        {"not-written-in-full 2F",                  std::nullopt},
        {"written ",                                std::nullopt},
        {"Written",                                 std::nullopt},
        {"",                                        std::nullopt},
    };
    // clang-format on
    for (const Row &row : rows) {
        EXPECT_EQ(WorkerProtocol::saveAnswer(row.line), row.answer) << row.line;
        if (row.answer) {
            EXPECT_EQ(WorkerProtocol::saveLine(*row.answer), std::string(row.line) + '\n') << row.line;
        }
    }
}

TEST(WorkerProtocol, Jobs)
{
    for (const WorkerProtocol::Job job : {WorkerProtocol::Job::Scan, WorkerProtocol::Job::Save})
        EXPECT_EQ(WorkerProtocol::jobNamed(WorkerProtocol::jobName(job)), job);
    EXPECT_EQ(WorkerProtocol::jobNamed("Scan"), std::nullopt);
    EXPECT_EQ(WorkerProtocol::jobNamed(""), std::nullopt);
}

// The process that writes the user's files loads no Qt (nor ICU and glib with it): every library
// the dynamic loader would load for the helper, as ldd lists them.
TEST(WorkerProgram, LoadsNoQt)
{
    if (std::system("command -v ldd > /dev/null") != 0)
        GTEST_SKIP() << "no ldd here to list the libraries the helper loads";
    const std::string command = std::string("ldd '") + TARVENIX_WORKER + "'";
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    ASSERT_TRUE(pipe);
    std::string listing;
    char buffer[4096];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
        listing.append(buffer, read);
    ASSERT_NE(listing.find("libc.so"), std::string::npos) << listing;
    for (const char *library : {"libQt", "libicu", "libglib"})
        EXPECT_EQ(listing.find(library), std::string::npos) << library << " in\n" << listing;
}
