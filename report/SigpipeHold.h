#pragma once

#include <csignal>

namespace tarvenix {

// Holds SIGPIPE back on the calling thread while it lives. A SIGPIPE that a write to a FIFO
// without a reader raised meanwhile is taken off the thread when it goes (the write itself
// reports EPIPE), so it cannot end the program; one that was already pending before is left
// for its usual delivery.
//
//   {
//       const SigpipeHold hold;
//       ::write(fifo, data, size);   // -1, EPIPE: the reader has gone; the process lives on
//   }
class SigpipeHold
{
public:
    SigpipeHold();
    ~SigpipeHold();
    SigpipeHold(const SigpipeHold &) = delete;
    SigpipeHold &operator=(const SigpipeHold &) = delete;

private:
    sigset_t pipe_;
    sigset_t previous_;
    bool wasPending_ = false;
};

} // namespace tarvenix
