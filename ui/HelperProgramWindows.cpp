/*
 * Looks for a helper in the running program's own folder and judges it by its file attributes:
 * none readable is Missing, a folder is NotExecutable.
 */
#include "ui/HelperProgram.h"

#include <windows.h>

#include <string>

namespace tarvenix {

HelperProgram::Found HelperProgram::check(const NativePath &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {path, Problem::Missing};
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return {path, Problem::NotExecutable};
    return {path, Problem::None};
}

HelperProgram::Found HelperProgram::locate(std::string_view fileName)
{
    std::wstring self(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    // A failed call returns 0, which empties the string, so no separator is found and the result
    // is Missing.
    self.resize(length);
    const std::size_t separator = self.find_last_of(L"\\/");
    NativePath path = separator == std::wstring::npos ? std::wstring() : self.substr(0, separator + 1);
    // Going through unsigned char keeps a byte above 0x7F from being sign-extended.
    for (const char c : fileName)
        path += static_cast<wchar_t>(static_cast<unsigned char>(c));
    if (length == 0 || separator == std::wstring::npos)
        return {path, Problem::Missing};
    return check(path);
}

} // namespace tarvenix
