#pragma once

#include "path/NativePath.h"

#include <chrono>
#include <string>
#include <string_view>

namespace tarvenix {

// Writes a saved report to its file, replacing the file without asking, and keeping what the
// file was: its other names, owner, group, mode and extended attributes (ACLs included), or its
// kind when it is no regular file.
//
// On Linux the path is followed one component at a time, every step relative to the folder
// reached before it: the folder that holds the file is opened once, and every later call (the
// file's opening, a new file beside it, a rename, a removal, the folder's sync) is made in that
// folder, so that renaming or swapping a folder on the way meanwhile changes nothing. Symbolic
// links lead to the file they name and stay as they are, a dangling one included (at most 40 on
// one path), except that in a sticky folder others may write to (as /tmp), a link owned by
// neither the saver nor the folder's owner is not followed: CannotCreate, nothing written. What
// the path names decides the rest:
// - Nothing: a new file made with O_EXCL with the usual permissions (0666 less the umask, even
//   one that leaves no write bit), written through the descriptor that made it, synced with
//   its folder, and removed again on failure.
// - A regular file of one name that belongs to the saver and has no set-id or sticky bits and
//   no extended attributes: a new file ".NAME.tarvenix-new-XXXXXX" made beside it, given its mode,
//   written and synced, then renamed over the name and the folder synced. Where the new file
//   would not get the same group and mode and no attributes, or the folder takes no new file,
//   or the rename fails (a file that is a mount point, as containers mount /etc/hosts), the
//   file is rewritten in place instead.
// - Any other regular file (hard links, another owner, set-id bits, ACLs or other extended
//   attributes, a folder that takes no new file): rewritten in place, so that it stays the same
//   file. An exclusive lock (F_OFD_SETLKW) on the file, held to the end, makes two saves of one
//   file by this program run one after the other (a lock another program holds on the file
//   makes the save wait for it too). First the whole old contents are copied to a new file
//   ".NAME.tarvenix-XXXXXX" (".tarvenix-XXXXXX" where the name would be too long) beside it,
//   mode 0600, synced with the folder; a copy that cannot be made (no room, a quota) fails the
//   save before the file is touched. Where the folder takes no new file at all, the copy is
//   kept in memory instead, and a process killed in the middle leaves the file mixed. The file
//   is then written, cut to the report's size, synced and read back: Written only if it holds
//   exactly the report. The copy is removed then, or after a failure once the old contents are
//   back, cut to their size and synced; bytes another program appended past the end this save
//   left stay after them (bytes appended where the report was being written are lost to it).
//   Where they cannot be put back, the copy stays and keptCopy names it. A process killed in
//   the middle leaves the copy, with the old contents whole, beside the file.
// - A regular file with no write bit for anyone is read-only, also for root: not written.
// - A regular file from which a write would make the kernel drop something: file capabilities
//   (security.capability), or set-id bits where this process lacks CAP_FSETID: not written.
// - A FIFO, a device or a socket: written to as it is, never replaced, cut or copied, without
//   blocking: a FIFO that no program is reading cannot be created, and the write gives up when
//   no byte has gone through for kStallLimit.
// Where the file system keeps no locks the in-place rewrite goes on without one, its read-back
// still telling whether the file holds the report.
//
// On Windows (Win32 calls alone) the path is made absolute in the \\?\ form, so that it may pass
// 260 characters; a symbolic link is followed to the file it names. The folder is opened once
// and held without delete sharing until the save ends, and every later call names files
// relative to that handle (ReplaceFileW, which takes names only, gets the folder's own resolved
// name, checked again right before). By what the name holds:
// - Nothing: a new file made with FILE_CREATE and written through the handle that made it,
//   removed again on failure.
// - A read-only file (FILE_ATTRIBUTE_READONLY), also for an administrator, or a folder: not
//   written. A file that cannot be opened for writing now (held open without sharing, security
//   that allows no writing): not written.
// - A file of one name: the report is written and flushed to a new file beside it (hidden and
//   system attributes given from the start), which ReplaceFileW puts in the file's place,
//   keeping its security (owner, ACLs), attributes, alternate data streams, creation time and
//   object id; the old file is moved to a name beside it meanwhile and removed last, or put
//   back when the new file cannot be read back exactly. Where replacing fails with the file
//   still in place (a share that renames no file, a file open without delete sharing, security
//   the new file may not take, a folder that takes no new file), rewritten in place.
// - A file of more than one name (hard links): rewritten in place, so that every name keeps it.
// An in-place rewrite holds an exclusive lock (LockFileEx) on the whole file from before its
// old contents are read until the new ones are flushed and read back, so two saves of one file
// run one after the other and no other program writes to it meanwhile; the old contents are
// first copied to a new file beside it and flushed (kept in memory alone where the folder takes
// no new file; a copy that cannot be written fails the save with the file untouched). A
// failure puts the old contents back from it; where even that fails, the copy stays and
// `keptCopy` names it. Every Written comes after FlushFileBuffers and a read-back of exactly
// `bytes`.
//
// Input: `path`, the full path as the system names it (bytes, not necessarily UTF-8; on Windows
// UTF-16); `bytes`, the exact content. SIGPIPE must be ignored (tarvenix-worker does so before
// its job), so that a FIFO's reader leaving shows as a failed write.
// Output: how it went; only after Written does the file hold exactly `bytes`.
//
//   write("/tmp/a.txt", "x\r\n")       -> {Written, ""}; /tmp/a.txt holds the 3 bytes 78 0D 0A
//   write("/tmp/no/such/a.txt", "x")   -> {CannotCreate, ""}; nothing changed
//   /tmp/b.txt and /tmp/c.txt one file (hard links) holding "viejo":
//   write("/tmp/b.txt", "nuevo")       -> {Written, ""}; both names hold "nuevo"
//   the same on a file system that fails the write and then refuses the bytes put back:
//   write("/tmp/b.txt", "nuevo")       -> {NotWrittenInFull, "/tmp/.b.txt.tarvenix-Qx3Fa9"},
//                                         a copy that holds "viejo"
//   /tmp/d.txt -> /tmp/e\xFE.txt (symbolic link):
//   write("/tmp/d.txt", "x")           -> {Written, ""}; /tmp/d.txt still a link; /tmp/e\xFE.txt holds "x"
//   /tmp/f.txt -> /root/secreto (a link that "nobody" made in /tmp, mode 1777):
//   write("/tmp/f.txt", "x")           -> {CannotCreate, ""} as root; /root/secreto untouched
namespace ReportFileWriter {

enum class [[nodiscard]] Outcome{
    Written,
    // The file cannot be created or opened for writing: a folder that does not exist, a path
    // through a file, the name of a folder, a read-only file, a file to be rewritten in place
    // that the saver may write but not read, a new name in a folder that
    // takes no new file, a FIFO without a reader, symbolic links in a circle or more than 40,
    // another user's link in a shared sticky folder, a file whose capabilities or set-id bits a
    // write would drop. Nothing changed.
    CannotCreate,
    // The bytes could not be written and synced in full (disk full, file size limit, device
    // error, no room for the copy of the old contents, another process writing to the file
    // meanwhile, a FIFO whose reader leaves or stops reading). A regular file holds its old
    // contents as the cases above say (a new one is removed again; a replaced one whose folder
    // would not sync already shows the new bytes; one rewritten in place whose old contents
    // could not be put back has them in `keptCopy`); a FIFO or device has taken what was
    // written.
    NotWrittenInFull,
};

// How a save ended. `keptCopy` names a copy of the file's old contents that could not be put
// back after a failed in-place rewrite and stays beside the file, as the folder of `path`
// followed by the copy's name (the folder a last symbolic link leads to, by its text); empty
// otherwise, and always after Written.
struct [[nodiscard]] Result {
    Outcome outcome = Outcome::CannotCreate;
    NativePath keptCopy;
    friend bool operator==(const Result &, const Result &) = default;
};

inline constexpr std::chrono::milliseconds kStallLimit{3000};

[[nodiscard]] Result write(const NativePath &path, std::string_view bytes);

} // namespace ReportFileWriter

} // namespace tarvenix
