#pragma once

#include <QtGlobal>

namespace tarvenix {

// Takes the window of another process of ours off the screen when that process cannot end: a
// process held in the kernel by a file system that stops answering outlives SIGKILL, and its
// windows stay on the screen, frozen, as long as its connection to the display does.
//
// On X the server is asked to disconnect the client that owns `window` (an X window id), which
// destroys all its windows; the process itself is left as it is. Elsewhere nothing is done:
// Windows and Wayland let no program take another's window away (Windows ends a process's
// windows with the process; a Wayland compositor offers to end a client that does not answer).
//
//   DialogWindowRemover::remove(0x3a00007);   // the stuck dialog's window disappears
namespace DialogWindowRemover {

void remove(quint64 window);

// Takes `window` off the screen at once while its process goes on (on X: unmapped), for a
// dialog told to cancel that may or may not still take the order.
void hide(quint64 window);

} // namespace DialogWindowRemover

} // namespace tarvenix
