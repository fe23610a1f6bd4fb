#pragma once

// Counts every heap allocation of the process: this file pair replaces the global operator new.
// It lives in its own translation unit so that no caller sees malloc and free behind new and
// delete.
namespace tarvenix::bench {

long long allocationCount();

} // namespace tarvenix::bench
