#pragma once

#include <QString>

#include <sys/stat.h>

namespace tarvenix {

// What a file is beyond its bytes and its owner: its group, its mode bits (setuid, setgid and
// sticky included) and its extended attributes (user.*, security.*, and the ACLs, which are the
// attributes system.posix_acl_access and system.posix_acl_default).
namespace FileAttributes {

// Gives the open file `to` the group, mode and extended attributes that the file at `fromPath`
// has (`from` being its status), and takes away any extended attribute `to` has that the other
// lacks (one inherited from the folder's default ACL, say). The owner is not touched.
//
// True only when, read back afterwards, `to` has all of them exactly. False when any of them
// cannot be read or set (a group the caller is not in, a setgid bit the system cleared, an
// attribute the caller may not write, a system whose attributes this code does not know), or
// would not stick; `to` may then hold some of them, and should not be used.
//
//   a.txt: group "staff", mode 0640, user.origen="informe"; to: new file of the caller's
//     -> true; to has group "staff", mode 0640 and user.origen="informe"
//   the caller is in no group "staff"                     -> false
bool carryOver(const QString &fromPath, const struct stat &from, int to);

} // namespace FileAttributes

} // namespace tarvenix
