#pragma once

#include "path/NativePath.h"

#include <QByteArray>
#include <QRect>
#include <QStringList>

#include <optional>

namespace tarvenix {

// What the window tells `tarvenix-dialog` when it asks for a name to save under: no path of the
// user's, so that the window's process never touches one.
struct SaveDialogRequest {
    quint64 window = 0; // the window's native id (an X window, an HWND); 0 when it has none
    QRect geometry; // the window's client area on the screen
    QRect frameGeometry; // the same with its frame
    int type = 0; // the file type of the last confirmed save: 0 text files, 1 all files
};

// The user's answer: the name confirmed, as the system takes it, and the file type picked.
struct SaveDialogChoice {
    NativePath path;
    int type = 0;

    bool operator==(const SaveDialogChoice &) const = default;
};

// One line that `tarvenix-dialog` writes on its standard output.
struct SaveDialogAnswer {
    enum class Kind { Shown, Chosen, Cancelled };
    Kind kind = Kind::Cancelled;
    quint64 window = 0; // Shown: the dialog's own native window id, 0 when it has none
    SaveDialogChoice choice; // Chosen

    bool operator==(const SaveDialogAnswer &) const = default;
};

// The two ends of the exchange with `tarvenix-dialog`: the request as its arguments, its answers
// as lines of text. A path travels as the hexadecimal digits of its units (bytes on Linux,
// UTF-16 units on Windows, four digits each), so that any name the system accepts comes back
// as it was given, whatever the locale.
//
// Output lines: "shown <window>" once the dialog is on the screen, then "chosen <type> <path>"
// or "cancelled", and nothing more. A line that is none of these reads as nothing.
//
//   arguments({0x1a00007, QRect(10, 20, 475, 380), QRect(9, 0, 477, 402), 1})
//     -> {"--window", "27262983", "--geometry", "10,20,475,380", "--frame", "9,0,477,402",
//         "--type", "1"}
//   answer("chosen 0 2f746d702f61") -> Chosen, path "/tmp/a", type 0 (Linux)
//   answer("cancelled")             -> Cancelled
namespace SaveDialogExchange {

QStringList arguments(const SaveDialogRequest &request);
// Nothing when an argument is missing, unknown or malformed.
std::optional<SaveDialogRequest> request(const QStringList &arguments);

// What the window may write to the program's standard input: cancel the dialog, as Escape in
// it does. Anything else there is ignored; its end ends the program.
QByteArray cancelRequest();
bool isCancelRequest(const QByteArray &line);

QByteArray shownLine(quint64 window);
QByteArray chosenLine(const SaveDialogChoice &choice);
QByteArray cancelledLine();

// A line without its "\n".
std::optional<SaveDialogAnswer> answer(const QByteArray &line);

} // namespace SaveDialogExchange

} // namespace tarvenix
