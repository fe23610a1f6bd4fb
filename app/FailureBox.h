#pragma once

#include <QString>

class QWidget;

namespace tarvenix {

// The box that shows a failure no event handler caught: modal for the whole program, captioned
// with the application's display name ("Tarvenix"), the error icon, one OK button and the
// failure's message under the full-stop rule. It returns when the user dismisses it; the
// window that was active and the focus within it are restored.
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

// Ends any mouse or keyboard grab and closes open pop-ups (a press or selection in progress
// is abandoned), then shows `withFullStop(message)` and waits for the user.
//
// `origin` is the window in which the failure arose. It stands in for the active window when
// none is active at that moment, as happens right after a dialog closed on platforms that
// hand the activation back only later.
void show(const QString &message, QWidget *origin = nullptr);

} // namespace FailureBox

} // namespace tarvenix
