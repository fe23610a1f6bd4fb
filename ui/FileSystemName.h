#pragma once

#include "path/NativePath.h"

#include <string_view>

namespace tarvenix {

// Which file system a path is on, told without asking that file system anything: a share that
// stops answering answers this at once.
//
// Linux: the longest mount point in /proc/self/mountinfo that holds the path, compared name by
// name, as written (a relative path is taken from the working folder; "..", "." and links are
// not resolved). Windows: the path's volume or share prefix ("C:", "\\server\share").
//
//   of("/media/usb/fotos/a.jpg"), /media/usb a mount point  -> "/media/usb"
//   of("/home/ana/a.txt"), no mount below /                  -> "/"
//   of(L"\\\\nas\\datos\\a.txt")                             -> L"\\\\nas\\datos"
namespace FileSystemName {

NativePath of(const NativePath &path);

// Linux: the longest mount point of the table `mountInfo` (as /proc/self/mountinfo reads, its
// octal escapes decoded) that holds the absolute `path`; "/" when none does.
NativePath fromMountInfo(std::string_view mountInfo, const NativePath &path);

} // namespace FileSystemName

} // namespace tarvenix
