#include "app/CommandLinePaths.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>

namespace tarvenix {

std::vector<NativePath> CommandLinePaths::arguments(int, const char *const *)
{
    // argv's 8-bit names may have lost characters; the command line keeps them in UTF-16.
    std::vector<NativePath> list;
    int count = 0;
    if (LPWSTR *wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        list.assign(wide + std::min(count, 1), wide + count);
        LocalFree(wide);
    }
    return list;
}

} // namespace tarvenix
