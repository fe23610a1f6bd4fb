/*
 * Walks argv from index 1 and stops at argc or a null pointer, whichever comes first.
 */
#include "app/CommandLinePaths.h"

namespace tarvenix {

std::vector<NativePath> CommandLinePaths::arguments(int argc, const char *const *argv)
{
    std::vector<NativePath> list;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i)
        list.emplace_back(argv[i]);
    return list;
}

} // namespace tarvenix
