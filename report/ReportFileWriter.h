#pragma once

#include <QString>

#include <string_view>

namespace tarvenix {

// Writes a saved report to its file, replacing the file without asking.
//
// The bytes go to a temporary file next to the target, which takes the target's place only
// once every byte has been written, so a failed save leaves an existing file whole. Where the
// folder refuses the temporary file but the file itself may be written, the file is written in
// place instead; a failure in the middle of such a write leaves the file as far as written.
//
// Input: `path`, the full path of the file; `bytes`, the exact content.
// Output: none; afterwards the file holds exactly `bytes`. A new file gets the usual permissions
// (0666 less the umask on Unix); an existing one keeps its own.
// Failures:
//   EFCreateError ("Cannot create file <path>", the path with native separators) when the file
//   cannot be created or replaced: a folder that does not exist, a path through a file, the
//   name of a folder, a read-only file, a folder that refuses both ways. Nothing is changed.
//   EWriteError ("Stream write error") when the bytes cannot be written in full (disk full,
//   file size limit, device error). The temporary file is removed; the old file is whole.
//
//   write("/tmp/a.txt", "x\r\n")       -> /tmp/a.txt holds the 3 bytes 78 0D 0A
//   write("/tmp/no/such/a.txt", "x")   -> throws EFCreateError "Cannot create file /tmp/no/such/a.txt"
namespace ReportFileWriter {

void write(const QString &path, std::string_view bytes);

} // namespace ReportFileWriter

} // namespace tarvenix
