#pragma once

#include "path/NativePath.h"
#include "path/WindowsApi.h"

#include <string>
#include <string_view>

namespace tarvenix {

// Windows only: `path` made absolute, in the form that takes up to 32767 characters, so that
// a name may pass MAX_PATH (260) on the way to any call that takes a name. A name that already
// has the form (\\?\ or \\.\) is kept as it is. Empty when the system cannot make it absolute.
//
//   windowsLongPath(L"C:\\a")                -> L"\\\\?\\C:\\a"
//   windowsLongPath(L"\\\\server\\share\\a") -> L"\\\\?\\UNC\\server\\share\\a"
//   windowsLongPath(L"a.txt"), working folder C:\Users\Ana -> L"\\\\?\\C:\\Users\\Ana\\a.txt"
inline NativePath windowsLongPath(const NativePath &path)
{
    const std::wstring_view view(path);
    if (view.starts_with(LR"(\\?\)") || view.starts_with(LR"(\\.\)"))
        return path;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const auto room = static_cast<DWORD>(full.size());
        const DWORD length = ::GetFullPathNameW(path.c_str(), room, full.data(), nullptr);
        if (length == 0)
            return {};
        if (length < full.size()) {
            full.resize(length);
            break;
        }
        full.resize(length);
    }
    if (full.starts_with(LR"(\\)"))
        return LR"(\\?\UNC\)" + full.substr(2);
    return LR"(\\?\)" + full;
}

} // namespace tarvenix
