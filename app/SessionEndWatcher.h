#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarvenix {

// Ends the event loop with exit code 0, as if the window had closed, nothing asked, nothing
// saved, when the program is told to stop by a signal: SIGTERM (the end of the desktop session,
// a system shutdown, `kill`), SIGHUP (the terminal or session that started it has gone) and
// SIGINT (Ctrl+C in that terminal), each of which would otherwise kill the process at once.
// This holds while a box, the save dialog or a folder scan is open too: every loop ends, the
// inner ones first, and a dialog ended so counts as cancelled.
//
// A signal that was ignored when the process started stays ignored, as whoever started it asked:
// `nohup tarvenix` keeps running when its terminal closes.
//
// The signal handler only writes a byte to a socket pair; the loop reads it on its next turn, so
// the loop is never left in the middle of an event. A signal that comes before the loop runs
// waits there for it. At most one watcher may exist. POSIX only.
class SessionEndWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SessionEndWatcher(QObject *parent = nullptr);
    ~SessionEndWatcher() override;

private:
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace tarvenix
