#pragma once

#include "path/NativePath.h"

#include <vector>

namespace tarvenix {

// The files and folders named on the program's command line, as a desktop's "Open with" hands
// them over (the desktop entry's "Exec=tarvenix %F"). The window measures them at start-up as a
// drop of the same items, leaving out those that name nothing (TformMenuPrincipal::measure).
//
// Paths stay what the system gave: on Linux the bytes of argv (a name need not be UTF-8), on
// Windows the UTF-16 of the process's command line (argv is ignored there: its 8-bit names may
// have lost characters). None is ever decoded. Relative paths are relative to the working
// directory.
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
std::vector<NativePath> candidates(int argc, const char *const *argv);

// Every argument after the program's name, options too, as the system gave them: on Linux
// argv[1] onwards (up to `argc` or the first null); on Windows the process's command line split
// as CommandLineToArgvW splits it, `argc` and `argv` unread. No decoding.
// Example (Linux): {"tarvenix", "-reverse", "a"} -> {"-reverse", "a"}
std::vector<NativePath> arguments(int argc, const char *const *argv);

} // namespace CommandLinePaths

} // namespace tarvenix
