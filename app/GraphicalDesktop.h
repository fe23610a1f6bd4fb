#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace tarvenix {

// Opening the graphical desktop, which the application object does first.
//
//   GraphicalDesktop::prepareOpening();
//   TarvenixApplication app(argc, argv);   // with DISPLAY=:99 and no X server there, the
//   GraphicalDesktop::opened();            // process ends here with code 1
namespace GraphicalDesktop {

constexpr double kMinScaleFactor = 0.1;
constexpr double kMaxScaleFactor = 10;

// First leaves out a scale factor Qt cannot work with: Qt takes any number in QT_SCALE_FACTOR,
// and 0, -0, NaN or a factor far from 1 gives it screens of no or absurd size, windows it cannot
// paint, and crashes. A QT_SCALE_FACTOR that is a number outside kMinScaleFactor..kMaxScaleFactor
// (NaN and infinities included) is removed from the environment before Qt reads it, and
// scaleFactorNote() goes to the standard error stream; the program then opens at the desktop's
// own scale. A value that is no number at all Qt ignores by itself.
//
// Then, until opened(), replaces the end Qt makes when it cannot open the desktop (no display
// named, an X server or a Wayland compositor that does not answer, a platform plug-in that is
// missing or fails to start: an abort after an English message about reinstalling): the program
// writes failureMessage() for the environment it was started in, and a line feed, to the
// standard error stream and ends at once with exit code 1; no abort, no core file. Qt's own
// messages of the attempt are held back meanwhile; after a failure they are dropped, unless
// QT_DEBUG_PLUGINS asks for Qt's diagnostics, which then come before the program's sentence.
void prepareOpening();

// Passes the held messages on, in order, to the message handler that was installed before.
void opened();

// The note for a QT_SCALE_FACTOR that is left out; nothing for one that is kept (a number in
// the range, as Qt reads it: "1.5", " 2 ", "1e0") or one Qt ignores itself (no number: "", "x",
// "1,5").
//
//   "0" -> "Tarvenix no tiene en cuenta QT_SCALE_FACTOR=0: ha de ser un número entre 0,1 y 10."
std::optional<QString> scaleFactorNote(const QByteArray &value);

// The sentence for a desktop that could not be opened, naming what the environment offered:
// the values of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY that are set (an empty argument
// is one that is not), in that order. Values are read as UTF-8.
//
//   ("", ":99", "") -> "Tarvenix no ha podido abrir el escritorio gráfico (DISPLAY=:99) y
//                       necesita uno para mostrar su ventana."
//   ("wayland", "", "wayland-0") -> "... (QT_QPA_PLATFORM=wayland, WAYLAND_DISPLAY=wayland-0) ..."
//   ("", "", "") -> "Tarvenix no ha encontrado ningún escritorio gráfico (no hay DISPLAY ni
//                    WAYLAND_DISPLAY) y necesita uno para mostrar su ventana."
QString failureMessage(const QByteArray &platform, const QByteArray &display,
                       const QByteArray &waylandDisplay);

} // namespace GraphicalDesktop

} // namespace tarvenix
