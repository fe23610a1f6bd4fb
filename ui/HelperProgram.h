#pragma once

#include <QString>

namespace tarvenix {

// Where the window finds the helper programs that do its work in processes of their own
// (tarvenix-worker, tarvenix-dialog): in the folder the build puts them relative to the running
// program (TARVENIX_WORKER_FROM_PROGRAM: the same folder on Windows, ../libexec/tarvenix
// elsewhere), under `name` with the system's suffix for programs.
//
//   path("tarvenix-dialog") -> "/usr/libexec/tarvenix/tarvenix-dialog"   (program in /usr/bin)
//                           -> "C:/Program Files/Tarvenix/tarvenix-dialog.exe"
namespace HelperProgram {

QString path(const QString &name);

} // namespace HelperProgram

} // namespace tarvenix
