/*
 * Sets signals to be ignored for the whole process; a write to a closed pipe then fails with
 * EPIPE.
 */
#include "worker/ProcessSetup.h"

#include <csignal>

namespace tarvenix {

void ProcessSetup::prepareStreams()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void ProcessSetup::ignoreStopSignals()
{
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
}

} // namespace tarvenix
