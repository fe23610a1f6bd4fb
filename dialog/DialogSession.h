#pragma once

#include "dialog/SaveDialogExchange.h"

#include <QByteArray>

#include <functional>

namespace tarvenix {

// One showing of the save dialog for the window that asked (tarvenix-dialog's whole work): the
// dialog is shown over that window and owned by it, "shown" is written once it is on the screen,
// then the answer ("chosen" or "cancelled"; SaveDialogExchange.h). Returns the process's exit
// code. Standard input is read meanwhile: "cancel" cancels the dialog, its end ends the process
// at once (the window has gone). On Windows the dialog is the system's (IFileSaveDialog) and
// opens where the system picks, no folder being named; elsewhere it is SaveDialog, Qt's dialog
// with our adjustments.
//
//   run({window, geometry, frame, 0}, write) -> write("shown 62914566\n"), the user types "a" in
//     /tmp and presses Enter -> write("chosen 0 2f746d702f612e747874\n"), returns 0
namespace DialogSession {

using Output = std::function<void(const QByteArray &line)>;

int run(const SaveDialogRequest &request, const Output &output);

} // namespace DialogSession

} // namespace tarvenix
