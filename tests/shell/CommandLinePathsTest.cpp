// The files named on the command line: options and their values left out, names kept as bytes,
// names of nothing dropped, and a check of the file system that hangs not waited for.

#include "app/CommandLinePaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace tarvenix;
using Paths = std::vector<std::string>;

namespace {

// Not valid UTF-8: what a QString round trip would turn into U+FFFD.
const std::string rawName = "\xff\xfe-crudo";

Paths candidatesOf(const Paths &arguments)
{
    std::vector<const char *> argv{"tarvenix"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return CommandLinePaths::candidates(static_cast<int>(argv.size() - 1), argv.data());
}

// A scratch folder made the working directory: files "a", "fusion", "Otro", "-style" and
// rawName, a folder "tree", and "broken", a symbolic link to nothing.
class InScratchFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvenix-args-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(folder_);
        for (const std::string &name : {std::string("a"), std::string("fusion"), std::string("Otro"),
                                        std::string("-style"), rawName})
            std::ofstream(name) << "x";
        std::filesystem::create_directory("tree");
        std::filesystem::create_symlink("nowhere", "broken");
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }

private:
    std::filesystem::path folder_;
    std::filesystem::path previous_;
};

} // namespace

TEST(CommandLinePaths, OptionsAndTheirValuesAreLeftOut)
{
    struct Row {
        const char *name;
        Paths arguments;
        Paths expected;
    };
    // clang-format off
    const Row rows[] = {
        {"nothing",                     {},                                              {}},
        {"Qt's options with values",    {"-reverse", "-qwindowtitle", "Otro", "-style", "fusion", "a"}, {"a"}},
        {"every value-taking option",   {"-platform", "p", "-platformpluginpath", "p", "-platformtheme", "p",
                                         "-plugin", "p", "-qmljsdebugger", "p", "-qwindowgeometry", "p",
                                         "-geometry", "p", "-qwindowicon", "p", "-icon", "p", "-title", "p",
                                         "-session", "p", "-stylesheet", "p", "-display", "p", "-name", "p",
                                         "-visual", "p", "a"},                    {"a"}},
        {"with two dashes",             {"--style", "fusion", "--platform", "xcb", "a"}, {"a"}},
        {"value in the same argument",  {"-style=fusion", "a"},                         {"a"}},
        {"options without values",      {"-widgetcount", "-testability", "-nograb", "--help", "a"}, {"a"}},
        {"a value never comes",         {"a", "-style"},                                {"a"}},
        {"a lone dash is a name",       {"-"},                                          {"-"}},
        {"after --, names only",        {"--", "-style", "--", "-reverse"},             {"-style", "--", "-reverse"}},
        {"order and repeats kept",      {"tree", "a", "tree"},                          {"tree", "a", "tree"}},
        {"bytes as given",              {rawName, "/tmp/\xe9t\xe9"},                    {rawName, "/tmp/\xe9t\xe9"}},
        {"an empty argument",           {""},                                           {""}},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(candidatesOf(row.arguments), row.expected) << row.name;
}

TEST_F(InScratchFolder, NamesOfNothingAreDropped)
{
    struct Row {
        const char *name;
        Paths candidates;
        Paths expected;
    };
    // clang-format off
    const Row rows[] = {
        {"files and a folder",           {"a", "tree", "./a"},             {"a", "tree", "./a"}},
        {"nothing there",                {"gone", "tree/gone", "a", ""},   {"a"}},
        {"beneath a file",               {"a/x"},                          {}},
        {"too long for any name",        {std::string(5000, 'x')},         {}},
        {"a name that is no UTF-8",      {rawName},                        {rawName}},
        {"a dangling link is something", {"broken"},                       {"broken"}},
        {"a file named like an option",  {"-style"},                       {"-style"}},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(CommandLinePaths::existing(row.candidates, std::chrono::seconds(60)), row.expected) << row.name;
}

// The whole road from argv, in a folder that holds files named like Qt's option values.
TEST_F(InScratchFolder, FromArguments)
{
    const char *argv[] = {"tarvenix", "-style", "fusion", "-qwindowtitle", "Otro", "a", "gone",
                          rawName.c_str(), "--", "-style", nullptr};
    EXPECT_EQ(CommandLinePaths::fromArguments(10, argv), (Paths{"a", rawName, "-style"}));
}

// A check that does not come back (a hung network mount): what was answered counts, the rest is
// kept unasked; the thread that asks finishes later on its own.
TEST(CommandLinePaths, AHangingCheckIsNotWaitedFor)
{
    auto released = std::make_shared<std::atomic<bool>>(false);
    auto asked = std::make_shared<std::atomic<int>>(0);
    const auto present = [released, asked](const std::string &path) {
        ++*asked;
        if (path == "hangs")
            while (!*released)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return path != "gone" && path != "gone too";
    };
    EXPECT_EQ(CommandLinePaths::existing({"a", "gone", "hangs", "gone too", "b"}, std::chrono::milliseconds(50), present),
              (Paths{"a", "hangs", "gone too", "b"}));
    *released = true;
    while (*asked < 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
