// Which helper program the window may run: a table of helpers and the folders above them, made
// for the test with their owners and modes, among them one planted by another user.

#include "ui/HelperProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

using namespace tarvenix;
using Problem = HelperProgram::Problem;

namespace {

constexpr uid_t otherUser = 65534; // nobody

class Helpers : public ::testing::Test
{
protected:
    // The skip and a failed assertion both return before base_ is set, so an empty base_ means
    // there is nothing to remove.
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can make files of another user here";
        // mkdtemp() writes the final name over the X's, so it needs a buffer it may change.
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvenix-helpers-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        base_ = pattern;
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown() even after SetUp() has skipped.
        if (!base_.empty())
            std::filesystem::remove_all(base_);
    }

    // A folder or a program (a name without "/" at its end) below the base, with its mode and owner.
    void make(const std::string &name, mode_t mode, uid_t owner = 0)
    {
        const std::string path = base_ + "/" + name;
        if (name.ends_with('/'))
            ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
        else
            std::ofstream(path) << "#!/bin/sh\n";
        // Set apart from the creation, whose mode the process's umask would trim: 0775 and 01777
        // must arrive whole.
        ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
        ASSERT_EQ(::chown(path.c_str(), owner, 0), 0) << path;
    }

    std::string base_;
};

} // namespace

TEST_F(Helpers, RunsOnlyWhatNoOtherUserCouldHavePlaced)
{
    make("ok/", 0755);
    make("ok/helper", 0755);
    // Serves two rows: a program without the execute bit, and a file standing where "plain/helper"
    // needs a folder, which counts as missing.
    make("plain", 0644);
    make("folder/", 0755);
    make("group/", 0775);
    make("group/helper", 0755);
    // Anyone may add a name to a sticky folder, but not rename or remove root's. So root's entries
    // in it are accepted and another user's are refused.
    make("sticky/", 01777);
    make("sticky/ok/", 0755);
    make("sticky/ok/helper", 0755);
    make("sticky/planted/", 0755, otherUser);
    // Root's own and not writable by others: the planted folder above it is the sole reason for
    // the refusal.
    make("sticky/planted/helper", 0755);
    make("sticky/of-nobody", 0755, otherUser);
    make("sticky/open", 0777);
    // The sticky bit does not bind the folder's owner, who may still replace root's "ok/", so the
    // helper below it is refused.
    make("sticky-of-nobody/", 01777, otherUser);
    make("sticky-of-nobody/ok/", 0755);
    make("sticky-of-nobody/ok/helper", 0755);
    // The link lies in the sticky folder and its target in a sound one; the row expects the
    // target's path back, not the link's.
    ASSERT_EQ(::symlink((base_ + "/ok/helper").c_str(), (base_ + "/sticky/link").c_str()), 0);

    struct Row {
        const char *name;
        const char *helper; // below the base
        Problem problem;
        const char *run = nullptr; // what runs, below the base, when not `helper`
    };
    // clang-format off
    const Row rows[] = {
        {"root's, in root's folders",          "ok/helper",                  Problem::None},
        {"below a sticky folder of root's",    "sticky/ok/helper",           Problem::None},
        {"a link to a sound helper",           "sticky/link",                Problem::None, "ok/helper"},
        {"missing",                            "ok/none",                    Problem::Missing},
        {"beneath a file",                     "plain/helper",               Problem::Missing},
        {"no execute bit",                     "plain",                      Problem::NotExecutable},
        {"a folder",                           "folder",                     Problem::NotExecutable},
        {"planted by another user",            "sticky/planted/helper",      Problem::OpenToOthers},
        {"another user's",                     "sticky/of-nobody",           Problem::OpenToOthers},
        {"writable by others",                 "sticky/open",                Problem::OpenToOthers},
        {"in a folder the group may write",    "group/helper",               Problem::OpenToOthers},
        {"below another user's sticky folder", "sticky-of-nobody/ok/helper", Problem::OpenToOthers},
    };
    // clang-format on
    for (const Row &row : rows) {
        const HelperProgram::Found found = HelperProgram::check(base_ + "/" + row.helper);
        EXPECT_EQ(found.problem, row.problem) << row.name;
        // The path is checked for refused helpers too: it is then the one asked for.
        EXPECT_EQ(found.path, base_ + "/" + (row.run ? row.run : row.helper)) << row.name;
    }
}
