#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace tarvenix {

// The two boxes of last resort, for a failure that nothing handled: each modal for the whole
// program, with the error icon, one OK button and its text as plain text.
//
// What they show of a caught exception: its message, what() read as UTF-8, and (the start-up
// box) its kind, the name of its class without namespaces ("runtime_error" for
// std::runtime_error). An exception that is no std::exception has an empty message and the
// name of its type as kind ("int" for `throw 42`); where the type cannot be told, the kind is
// "unknown".
namespace FailureBox {

// The full-stop rule: a "." is appended when the text is not empty and its last character
// sorts after "." as a Windows-1252 byte (greater than 0x2E); a last character that
// Windows-1252 cannot hold counts as greater.
//
//   "Stream write error" -> "Stream write error."
//   "¿Seguro?"           -> "¿Seguro?."       ('?' is 0x3F)
//   "Hecho."  "¡Ya!"  "(x)"  "a, b,"  "x "  ""   -> unchanged
//   "canción" -> "canción."  ("ó" is 0xF3)      "5 ☃" -> "5 ☃."
QString withFullStop(const QString &message);

// The box for a failure that no event handler caught, captioned with the application's display
// name ("Tarvenix") and showing `withFullStop(message)`. Ends any mouse or keyboard grab and
// closes open pop-ups (a press or selection in progress is abandoned), then shows the box and
// returns when the user dismisses it, bringing the user back as ModalReturn.h does; `origin`,
// the window in which the failure arose, is its fallback.
void show(const QString &message, QWidget *origin = nullptr);

// show() with the message of the exception being handled: call it from inside a catch block.
void showCaught(QWidget *origin);

// The start-up box, for a failure that escapes outside the event loop, for instance while the
// main window is being created: captioned "Error de la aplicación", with the text
//
//   Excepción <kind> en el módulo <module> en <address>. <LF><message><".", unless the message
//   already ends in ".">
//
// <module> is the file name of the running executable. <address> would be the code address
// of the failure within that module; a C++ exception does not carry it, so it is always
// shown as 00000000. Example, with the executable "tarvenix" out of memory:
//
//   Excepción bad_alloc en el módulo tarvenix en 00000000. \nstd::bad_alloc.
//
// guardStartup() runs `startUp` (which creates the main window and runs the event loop) and
// returns its result. If it throws, it shows the start-up box and returns 1 when the box is
// dismissed. startupText() is the box's text.
int guardStartup(const std::function<int()> &startUp);
QString startupText(const QString &kind, const QString &message, const QString &moduleFileName);

} // namespace FailureBox

} // namespace tarvenix
