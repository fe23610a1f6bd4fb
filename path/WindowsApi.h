#pragma once

// <windows.h> as the program's headers take it: without the parts seldom used (sockets, COM,
// the shell), which also keeps it quicker to compile, and without the min and max macros, which
// would break std::min and std::max in every file that includes it after.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
