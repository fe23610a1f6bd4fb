#pragma once

#include "path/NativePath.h"

#include <QString>

#include <optional>

class QUrl;

namespace tarvenix {

// A native path as the window shows it and as Qt hands it over. On Linux the bytes go through the
// system's file-name encoding (QFile's); on Windows the UTF-16 units are taken as they are. One
// file per system (NativePathTextLinux.cpp, NativePathTextWindows.cpp).
//
//   toText("/tmp/a.txt") -> "/tmp/a.txt"        fromText("/tmp/a.txt") -> "/tmp/a.txt"
namespace NativePathText {

QString toText(const NativePath &path);
NativePath fromText(const QString &text);

// The path a file URL of this machine names; nullopt for a URL that names no local file. On
// Linux, a URL naming another host (not "localhost" nor this machine's name) is no local file,
// and the path is the URL's own percent-decoded bytes, which need not be UTF-8 (toLocalFile()
// would turn such a name into one that names another file, or nothing). On Windows, the path
// is QUrl::toLocalFile()'s, a UNC path for a URL with a host.
//
//   Linux: "file:///tmp/caf%E9" -> "/tmp/caf\xE9"      "https://a/b" -> nullopt
//   Windows: "file:///C:/datos" -> L"C:/datos"
std::optional<NativePath> fromLocalFileUrl(const QUrl &url);

} // namespace NativePathText

} // namespace tarvenix
