#pragma once

namespace tarvenix {

// What the helper sets up of its own process before it reads its job, one file per system
// (ProcessSetupLinux.cpp, ProcessSetupWindows.cpp). Neither can fail.
namespace ProcessSetup {

// Standard input and output carry the job's bytes as they are (Windows: binary mode, no
// "\r\n" translation), and a reader gone (the window, or a FIFO being saved to) shows as a
// failed write rather than ending the process (Linux: SIGPIPE ignored).
void prepareStreams();

// Ignores the signals that end a process from outside: SIGINT, SIGTERM and, on Linux, SIGHUP.
// The terminal's signals reach the whole group.
void ignoreStopSignals();

} // namespace ProcessSetup

} // namespace tarvenix
