/*
 * Cuts a path down to its volume or share prefix by looking at its text alone, trying the prefix
 * forms from the most specific to the plainest.
 */
#include "ui/FileSystemName.h"

namespace tarvenix {

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// The end of the `count`-th name after `from`, separators skipped before each.
std::size_t afterNames(const NativePath &path, std::size_t from, int count)
{
    // For "\\nas\datos\a.txt", from 2 and count 2, the names end at 5 and 11, so the caller keeps
    // "\\nas\datos".
    std::size_t at = from;
    for (int name = 0; name < count; ++name) {
        while (at < path.size() && isSeparator(path[at]))
            ++at;
        while (at < path.size() && !isSeparator(path[at]))
            ++at;
    }
    return at;
}

} // namespace

NativePath FileSystemName::of(const NativePath &path)
{
    // "\\?\C:\...", "\\?\UNC\server\share\...", "\\server\share\...", "C:\...".
    if (path.starts_with(L"\\\\?\\UNC\\"))
        return path.substr(0, afterNames(path, 8, 2));
    // Has to come after the UNC test, whose paths start this way too and would be cut to
    // "\\?\UNC".
    if (path.starts_with(L"\\\\?\\"))
        return path.substr(0, afterNames(path, 4, 1));
    if (path.size() >= 2 && isSeparator(path[0]) && isSeparator(path[1]))
        return path.substr(0, afterNames(path, 2, 2));
    if (path.size() >= 2 && path[1] == L':')
        return path.substr(0, 2);
    return NativePath();
}

} // namespace tarvenix
