#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace tarvenix {

// The files and folders named on the program's command line, as a desktop's "Open with" hands
// them over (the desktop entry's "Exec=tarvenix %F"). The window measures them at start-up as a
// drop of the same items.
//
// Paths stay the bytes the system gave in argv: a name need not be UTF-8, and none is ever
// decoded. Relative paths are relative to the working directory.
namespace CommandLinePaths {

// The arguments that may name files, in their order: argv[1] onwards without the options.
//   - An argument that begins with "-" and is not "-" alone is an option and is left out.
//     Qt's own options never reach Qt (TarvenixApplication) and change nothing; the value of
//     those that take one is left out with them ("-style fusion", "-qwindowtitle Otro",
//     "--platform xcb"), even when a file of that name exists.
//   - "--" ends the options: every later argument may name a file, so "-- -reverse" names the
//     file "-reverse" (and so does "./-reverse").
// No I/O. Example: {"tarvenix", "-reverse", "-style", "fusion", "a", "--", "-style"}
//   -> {"a", "-style"}
std::vector<std::string> candidates(int argc, const char *const *argv);

// Whether `path` names an entry of the file system: false only when lstat() says that nothing
// is there (ENOENT, ENOTDIR, ENAMETOOLONG). An entry that exists but cannot be read (a folder
// without permission, a dangling symbolic link, a name beneath a folder that cannot be
// searched) names something: the scan counts it unreadable, as it would a dropped one.
bool namesSomething(const std::string &path);

using Presence = std::function<bool(const std::string &path)>;

// `candidates` without those that name nothing, in their order; `present` is asked once for
// each, one after another, on a thread of its own. When it has not answered for them all
// within `limit` (a hung network mount), the rest are kept unasked, and whatever of them
// names nothing is counted unreadable by the scan; the asking thread is left to finish alone.
std::vector<std::string> existing(std::vector<std::string> candidates, std::chrono::milliseconds limit,
                                  Presence present = namesSomething);

// What main() measures: existing(candidates(argc, argv), 2 s).
std::vector<std::string> fromArguments(int argc, const char *const *argv);

} // namespace CommandLinePaths

} // namespace tarvenix
