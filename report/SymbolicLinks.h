#pragma once

#include <QString>

#include <optional>

namespace tarvenix {

// Following symbolic links by hand, for writers that must work on the file a link names
// rather than on the link itself.
namespace SymbolicLinks {

// The path that `path` finally names once every symbolic link in its last part has been
// followed: `path` itself when it is no link (or names nothing), else the target of the link,
// followed again while that is a link. A relative target counts from the folder of the link
// that holds it. The target need not exist: a dangling link gives the path it points to.
// Links in the folders along the way are left to the system.
//
// Empty when the links run in a circle or more than 40 deep (the system's own limit), or
// when a link cannot be read.
//
//   /d/a.txt -> informe.txt, /d/informe.txt a plain file   -> "/d/informe.txt"
//   /d/a.txt -> ../e/b.txt -> c.txt, nothing at /e/c.txt   -> "/d/../e/c.txt"
//   /d/a.txt -> a.txt                                       -> empty
std::optional<QString> finalTarget(const QString &path);

} // namespace SymbolicLinks

} // namespace tarvenix
