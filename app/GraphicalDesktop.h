#pragma once

#include <QString>

namespace tarvenix {

// Whether the program can open its window at all. On Linux and the other X11/Wayland systems
// Qt aborts with a message about platform plugins when there is no display; the program checks
// first and explains itself instead, in one sentence:
//
//   isAvailable() is false when none of DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM is set
//   (a chosen QT_QPA_PLATFORM, "offscreen" for instance, is trusted). Elsewhere it is true.
namespace GraphicalDesktop {

bool isAvailable();

// The sentence printed when there is no display.
QString missingMessage();

// Prints `missingMessage()` and a line feed to the standard error stream; returns the exit
// code for this case, 1.
int reportMissing();

} // namespace GraphicalDesktop

} // namespace tarvenix
