#pragma once

#include <QObject>

class QSocketNotifier;

namespace tarvenix {

// Ends the event loop with exit code 0 when the desktop session ends. On Unix the session's
// end reaches a program as SIGTERM (from the session manager or the system's log-out), and by
// default that signal kills the process at once; here it ends the loop the ordinary way
// instead, nothing asked, nothing saved, and the program ends as if its window had closed.
// Elsewhere Qt reports the end of the session itself and this class does nothing.
//
// The signal handler only writes a byte to a socket pair; the loop reads it on the next turn,
// so the loop is never left in the middle of an event. At most one watcher may exist.
class SessionEndWatcher : public QObject
{
    Q_OBJECT

public:
    explicit SessionEndWatcher(QObject *parent = nullptr);
    ~SessionEndWatcher() override;

private:
    void endSession();

    QSocketNotifier *notifier_ = nullptr;
};

} // namespace tarvenix
