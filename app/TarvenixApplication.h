#pragma once

#include "app/RegionalSettingsReader.h"
#include "ui/RegionalSettingsSource.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>

#include <memory>

namespace tarvenix {

// The application object: one per process, created first by main(). It
//   - names the program: name (and so display name) "Tarvenix", version, organisation
//     "Velmorin", the desktop entry it belongs to, and the icon of every window and of the
//     task-bar entry; every window's title bar shows that window's own title and nothing more;
//   - gives Qt no command line but the program's name, so Qt's own options (-style, -reverse,
//     -platform, ...) change nothing; Qt's environment variables still apply. The files the
//     command line names are main()'s (CommandLinePaths.h);
//   - draws every control in TarvenixStyle.h;
//   - holds the settings of RegionalSettingsReader.h and reads them again whenever a locale
//     change is announced to it (QEvent::LocaleChange; on Windows the notices of
//     WindowsRegionalSettings.h), between two events;
//   - shows a failure that escapes an event handler in FailureBox.h's box and carries on with
//     the next event; nothing is rolled back (handlers that expect failures show them);
//   - ignores SIGPIPE (on Unix), so that handing a job to a helper program that has already
//     ended is a failed write, and stops as SessionEndWatcher.h says.
// Closing the main window by any path ends the loop with exit code 0 (Qt's quit on last window
// closed); nothing is asked and nothing vetoes the end of a desktop session.
//
// The floating-point environment is left as the C library sets it (all exceptions masked):
// traps would fire on Qt's and the C library's ordinary arithmetic; the conversion detects
// overflow by itself.
class TarvenixApplication : public QApplication
{
    Q_OBJECT

public:
    // `argv[0]` (when `argc` > 0) is the program's name as started; the other arguments are
    // not read here, and `argv` is left as it is.
    TarvenixApplication(int argc, char **argv);

    // What the main window asks at the start of each recomputation. It only reads the held
    // settings: whatever it returns was read at start-up or at the last announced change.
    tarvenix::RegionalSettingsSource regionalSettingsSource() const;

    bool notify(QObject *receiver, QEvent *event) override;

protected:
    bool event(QEvent *event) override;

private:
    // What each system needs of its own, in TarvenixApplicationLinux.cpp and
    // TarvenixApplicationWindows.cpp: the stopping signals and SIGPIPE, or the notices of
    // changed settings.
    void watchSystem();

    RegionalSettingsReader regionalSettingsReader_;
    // Where the notices of changed settings reach the program's windows (Windows), hears them;
    // it takes itself off the application's filters as it goes.
    std::unique_ptr<QAbstractNativeEventFilter> settingsWatcher_;
};

} // namespace tarvenix
