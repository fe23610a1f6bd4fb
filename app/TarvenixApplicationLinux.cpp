#include "app/TarvenixApplication.h"

#include "app/SessionEndWatcher.h"

#include <csignal>

namespace tarvenix {

void TarvenixApplication::watchSystem()
{
    // A helper program that ended before reading its job then fails the write (EPIPE) instead of
    // ending the program.
    std::signal(SIGPIPE, SIG_IGN);
    new SessionEndWatcher(this);
}

} // namespace tarvenix
