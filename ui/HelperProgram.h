#pragma once

#include "path/NativePath.h"

#include <string_view>

namespace tarvenix {

// Where the window finds a helper program of its own (tarvenix-worker), and whether it may run
// it: a helper runs with the user's rights and sees every path the user names, so the window runs
// only one that no other user could have placed or changed. Never looked up through PATH or the
// working folder.
//
// Linux: the running program is /proc/self/exe with its links resolved. When it is the installed
// program (TARVENIX_INSTALLED_PROGRAM), the helper is the file of that name in the absolute folder
// fixed when the build was configured (TARVENIX_INSTALLED_HELPER_DIR); run from anywhere else (a
// build tree, a copy), in the folder TARVENIX_WORKER_FROM_PROGRAM relative to the program's own.
// The helper, with its links resolved, must be a file that this process may execute, and it and
// every folder above it must belong to root or to the effective user and be writable by no one
// else: the group and others may write a folder above it only when the folder is sticky (as /tmp
// is), since then they cannot rename or remove what it holds.
// Windows: the helper is beside the running program; the folder a program runs from is already
// the one trusted for its own libraries. Only its presence is checked.
//
//   locate("tarvenix-worker"), program /opt/t/bin/tarvenix, helper /opt/t/libexec/tarvenix/...
//     -> {"/opt/t/libexec/tarvenix/tarvenix-worker", None} when root owns /opt/t/... 0755
//   check("/tmp/d/libexec/tarvenix-worker"), /tmp/d/libexec made by another user
//     -> {same path, OpenToOthers}
namespace HelperProgram {

enum class Problem {
    None,
    Missing, // nothing of that name, or a folder on the way that cannot be passed
    NotExecutable, // no regular file, or one this process may not execute
    OpenToOthers, // another user could have placed or changed it
};

struct [[nodiscard]] Found {
    NativePath path; // the helper's path as the window runs it
    Problem problem = Problem::Missing;
};

// The helper called `fileName` ("tarvenix-worker") of the running program, checked.
Found locate(std::string_view fileName);

// The helper at `path` (absolute), checked by the same rule.
Found check(const NativePath &path);

} // namespace HelperProgram

} // namespace tarvenix
