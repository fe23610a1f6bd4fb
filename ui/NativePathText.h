#pragma once

#include "path/NativePath.h"

#include <QString>

namespace tarvenix {

// A native path as the window shows it and as Qt hands it over. On Linux the bytes go through the
// system's file-name encoding (QFile's); on Windows the UTF-16 units are taken as they are.
//
//   toText("/tmp/a.txt") -> "/tmp/a.txt"        fromText("/tmp/a.txt") -> "/tmp/a.txt"
namespace NativePathText {

QString toText(const NativePath &path);
NativePath fromText(const QString &text);

} // namespace NativePathText

} // namespace tarvenix
