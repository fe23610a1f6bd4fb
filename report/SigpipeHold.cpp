#include "report/SigpipeHold.h"

#include <cerrno>
#include <pthread.h>

namespace tarvenix {

namespace {

bool isPending(int signal)
{
    sigset_t pending;
    sigemptyset(&pending);
    return sigpending(&pending) == 0 && sigismember(&pending, signal) == 1;
}

} // namespace

SigpipeHold::SigpipeHold()
{
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
    wasPending_ = isPending(SIGPIPE);
}

SigpipeHold::~SigpipeHold()
{
    // The caller still reads errno of its failed write after this.
    const int savedErrno = errno;
    int taken = 0;
    if (!wasPending_ && isPending(SIGPIPE))
        sigwait(&pipe_, &taken);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    errno = savedErrno;
}

} // namespace tarvenix
