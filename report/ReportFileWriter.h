#pragma once

#include <QString>

#include <string_view>

namespace tarvenix {

// Writes a saved report to its file, replacing the file without asking, and keeping what the
// file was: its other names, owner, group, mode and extended attributes (ACLs included), or its
// kind when it is no plain file.
//
// On Unix, by what is at `path`:
// - Nothing: a new file with the usual permissions (0666 less the umask), written under a
//   temporary name beside it and renamed into place once every byte is out.
// - A plain file of one name that belongs to the saver: the same way, the new file first taking
//   on the old one's group, mode and extended attributes. When any of them cannot be carried
//   over (read back, it differs), or the folder takes no new file, the file is rewritten in
//   place instead, as below.
// - A plain file with other names (hard links), or of another owner (whoever saves, root too):
//   rewritten in place, so that it stays the same file. The old bytes that the new ones will
//   cover are kept first (in memory up to 4 MiB, else in a private temporary file beside it, or
//   in the system's temporary folder), the new bytes go over the old ones, the file is cut to
//   the new size, and a failure puts the old bytes and size back.
// - A symbolic link: stays as it is; the file it finally points to (through any chain of links;
//   a new one when it dangles) is written by these same rules.
// - A FIFO, a device or a socket: written to as it is, never replaced, cut or copied. A FIFO
//   that no program is reading is a failure at once, not a wait.
// Elsewhere the file is replaced by rename, or written in place when the folder takes no new
// file.
//
// Input: `path`, the full path of the file; `bytes`, the exact content.
// Output: none; afterwards the file holds exactly `bytes`.
// Failures:
//   EFCreateError ("Cannot create file <path>", `path` as given, with native separators) when
//   the file cannot be created or opened for writing: a folder that does not exist, a path
//   through a file, the name of a folder, a read-only file, a new name in a folder that takes
//   no new file, a FIFO without a reader, symbolic links in a circle. Nothing is changed.
//   EWriteError ("Stream write error") when the bytes cannot be written in full (disk full,
//   file size limit, device error, a FIFO reader that leaves). A replaced or rewritten file
//   holds its old contents as before; a FIFO or device has taken what was written.
//
//   write("/tmp/a.txt", "x\r\n")          -> /tmp/a.txt holds the 3 bytes 78 0D 0A
//   write("/tmp/no/such/a.txt", "x")      -> throws EFCreateError "Cannot create file /tmp/no/such/a.txt"
//   /tmp/b.txt and /tmp/c.txt one file (hard links) holding "viejo":
//   write("/tmp/b.txt", "nuevo")          -> both names hold "nuevo"
//   /tmp/d.txt -> /tmp/e.txt (symbolic link):
//   write("/tmp/d.txt", "x")              -> /tmp/d.txt still a link; /tmp/e.txt holds "x"
namespace ReportFileWriter {

void write(const QString &path, std::string_view bytes);

} // namespace ReportFileWriter

} // namespace tarvenix
