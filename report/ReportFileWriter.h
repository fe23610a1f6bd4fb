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
// On Linux the path is followed as the system follows it (open(): symbolic links, a dangling
// one included, lead to the file they name and stay as they are), and by what it names:
// - Nothing: a new file with the usual permissions (0666 less the umask, even one that leaves
//   no write bit), written through the descriptor that made it and removed again on failure.
// - A regular file of one name that belongs to the saver, which QSaveFile can replace without
//   losing anything (group, mode and no extended attributes the same on its new file, the real
//   path the same after a trip through QString): a new file written beside it and renamed into
//   place once every byte is synced, then the folder synced. Where the rename fails (a file
//   that is a mount point, as containers mount /etc/hosts), rewritten in place instead.
// - Any other regular file (hard links, another owner, set-id bits, ACLs or other extended
//   attributes, a name QString cannot carry, a name too long for a temporary beside it, a
//   folder that takes no new file): rewritten in place, so that it stays the same file. The
//   old bytes that the new ones cover are kept in memory first; the file is cut to the new size
//   and synced, and only then, if it still holds as many bytes as the report (another process
//   may append meanwhile), Written. A failure puts the old bytes back, and the old size where
//   the file still has the size the save left (a sync that fails after the cut keeps the cut).
// - A regular file with no write bit for anyone is read-only, also for root: not written.
// - A regular file from which a write would make the kernel drop something: file capabilities
//   (security.capability), or set-id bits where this process lacks CAP_FSETID: not written.
// - A FIFO, a device or a socket: written to as it is, never replaced, cut or copied, without
//   blocking: a FIFO that no program is reading cannot be created, and the write gives up when
//   no byte has gone through for kStallLimit.
// Elsewhere the file is replaced through QSaveFile, or written in place where the folder takes
// no new file.
//
// Input: `path`, the full path as the system names it (bytes, not necessarily UTF-8; on Windows
// UTF-8); `bytes`, the exact content. SIGPIPE must be ignored (the application does so at
// start-up), so that a FIFO's reader leaving shows as a failed write.
// Output: how it went; only after Written does the file hold exactly `bytes`.
//
//   write("/tmp/a.txt", "x\r\n")       -> Written; /tmp/a.txt holds the 3 bytes 78 0D 0A
//   write("/tmp/no/such/a.txt", "x")   -> CannotCreate; nothing changed
//   /tmp/b.txt and /tmp/c.txt one file (hard links) holding "viejo":
//   write("/tmp/b.txt", "nuevo")       -> Written; both names hold "nuevo"
//   /tmp/d.txt -> /tmp/e\xFE.txt (symbolic link):
//   write("/tmp/d.txt", "x")           -> Written; /tmp/d.txt still a link; /tmp/e\xFE.txt holds "x"
namespace ReportFileWriter {

enum class Outcome {
    Written,
    // The file cannot be created or opened for writing: a folder that does not exist, a path
    // through a file, the name of a folder, a read-only file, a new name in a folder that
    // takes no new file, a FIFO without a reader, symbolic links in a circle, a file whose
    // capabilities or set-id bits a write would drop. Nothing changed.
    CannotCreate,
    // The bytes could not be written and synced in full (disk full, file size limit, device
    // error, another process writing to the file meanwhile, a FIFO whose reader leaves or stops
    // reading). A regular file holds its old contents as the cases above say (a new one is
    // removed again; a replaced one whose folder would not sync already shows the new bytes);
    // a FIFO or device has taken what was written.
    NotWrittenInFull,
};

// How a save ended. `keptCopy` names a copy of the file's old contents that could not be put
// back after a failed in-place rewrite and stays beside the file; empty otherwise.
struct Result {
    Outcome outcome = Outcome::CannotCreate;
    NativePath keptCopy;
    friend bool operator==(const Result &, const Result &) = default;
};

inline constexpr std::chrono::milliseconds kStallLimit{3000};

[[nodiscard]] Result write(const NativePath &path, std::string_view bytes);

} // namespace ReportFileWriter

} // namespace tarvenix
