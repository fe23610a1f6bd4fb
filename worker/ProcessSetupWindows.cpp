/*
 * Switches the standard streams to binary mode, which must happen before any byte passes through
 * them, and ignores two signals.
 */
#include "worker/ProcessSetup.h"

#include <fcntl.h>
#include <io.h>

#include <csignal>
#include <cstdio>

namespace tarvenix {

void ProcessSetup::prepareStreams()
{
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

void ProcessSetup::ignoreStopSignals()
{
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGTERM, SIG_IGN);
}

} // namespace tarvenix
