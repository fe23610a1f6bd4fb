#pragma once

#include "app/RegionalSettingsReader.h"

#include <QApplication>

#include <functional>

namespace tarvenix {

// The application object: one per process, created first by main(). It
//   - names the program: name (and so display name) "Tarvenix", version, organisation
//     "Velmorin", the desktop entry it belongs to, and the icon of every window and of the
//     task-bar entry; every window's title bar shows that window's own title and nothing more;
//   - reads no command line: Qt is given the program's name alone, so Qt's own options
//     (-style, -reverse, -platform, ...) change nothing; Qt's environment variables still apply;
//   - draws every control in the program's style (TarvenixStyle): tooltip timing, centred
//     message box buttons, group captions set into the frame;
//   - holds the Regional number settings and reads them again whenever a locale change is
//     announced to it (QEvent::LocaleChange; on Windows also WM_SETTINGCHANGE and the shell's
//     "TaskbarCreated" to any of its windows), between two events;
//   - guards every event: a failure that escapes an event handler is shown in the failure
//     box, and the loop carries on with the next event; nothing is rolled back;
//   - ends the loop with exit code 0 when the desktop session ends (SessionEndWatcher).
// Closing the main window by any path ends the loop with exit code 0 (Qt's quit on last window
// closed); nothing is asked and nothing vetoes the end of a desktop session.
//
// The floating-point environment is left as the C library sets it: all exceptions masked,
// round to nearest. Unmasking traps for the process would make Qt and the C library trap on
// ordinary arithmetic; the conversion detects overflow by itself.
class TarvenixApplication : public QApplication
{
    Q_OBJECT

public:
    // `argv[0]` (when `argc` > 0) is the program's name as started; the other arguments are
    // ignored. Only one application object may exist in a process.
    TarvenixApplication(int argc, char **argv);
    ~TarvenixApplication() override;

    // What the main window asks at the start of each recomputation. It only reads the held
    // settings: whatever it returns was read at start-up or at the last announced change.
    std::function<tarvenix::RegionalSettings()> regionalSettingsSource() const;

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    RegionalSettingsReader regionalSettingsReader_;
};

} // namespace tarvenix
