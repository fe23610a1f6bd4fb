// The files named on the command line: options and their values left out, names kept as bytes.

#include "app/CommandLinePaths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvenix;
using Paths = std::vector<std::string>;

namespace {

// Not valid UTF-8: what a QString round trip would turn into U+FFFD.
const std::string rawName = "\xff\xfe-crudo";

// Builds the argument vector as main() receives it, with the program name first and a null pointer
// last. The pointers borrow the strings of `arguments`, which outlive the call; the result is a
// vector of strings of its own.
Paths candidatesOf(const Paths &arguments)
{
    std::vector<const char *> argv{"tarvenix"};
    for (const std::string &argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // The closing null is not counted: {"a"} gives three entries and an argument count of 2.
    return CommandLinePaths::candidates(static_cast<int>(argv.size() - 1), argv.data());
}

} // namespace

// An option that takes a value swallows the argument after it, so "-style fusion a" leaves "a";
// "-style=fusion" carries its value and swallows nothing. The first "--" is dropped and ends the
// options; a second one is a name like any other.
TEST(CommandLinePaths, OptionsAndTheirValuesAreLeftOut)
{
    // One command line and the names expected from it. `name` is printed on a mismatch, and
    // EXPECT_EQ lets the remaining rows run.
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
