#pragma once

#include <QString>

#include <functional>

namespace tarvenix {

struct Failure;

// The last resort for a failure that escapes outside the event loop, for instance while the
// main window is being created: a box modal for the whole program, captioned "Error de la
// aplicación", with the error icon, one OK button and the text
//
//   Excepción <kind> en el módulo <module> en <address>. <LF><message><".", unless the message
//   already ends in ".">
//
// <module> is the file name of the running executable. <address> would be the code address
// of the failure within that module; a C++ exception does not carry it, so it is always
// shown as 00000000. Example, with the executable "tarvenix":
//
//   Excepción EFCreateError en el módulo tarvenix en 00000000. \nCannot create file /x/a.txt.
namespace StartupFailureBox {

// Runs `startUp` (which creates the main window and runs the event loop) and returns its
// result. If it throws, shows the box and returns 1 when the box is dismissed.
int guard(const std::function<int()> &startUp);

// The box's text for `failure` raised in the module `moduleFileName`.
QString text(const Failure &failure, const QString &moduleFileName);

// Shows the box for `failure` and returns when it is dismissed.
void show(const Failure &failure);

} // namespace StartupFailureBox

} // namespace tarvenix
