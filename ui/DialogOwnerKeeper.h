#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace tarvenix {

// Lets the window that owns the save dialog end while the dialog is open, even when the dialog's
// process no longer answers. On Windows the system's dialog is owned by the window (it stays
// above it, and disables it as a modal dialog does), and hiding an owner moves the windows it
// owns by messages their threads must answer: a dialog held by a share that stops answering
// would keep the window's own thread waiting for ever, and the program with it. While this object
// lives the window is not hidden when it closes; it leaves the screen when it is destroyed, as
// the program ends. Keep it alive as long as the dialog's process may run. On X nothing needs
// doing: the dialog is another client, which the server answers for.
//
//   auto *keeper = new DialogOwnerKeeper(window->winId(), holder);
//   // the dialog hangs; taskkill or the session's end closes the window: the program ends
class DialogOwnerKeeper : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit DialogOwnerKeeper(quint64 window, QObject *parent = nullptr);
    ~DialogOwnerKeeper() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

private:
    quint64 window_;
};

} // namespace tarvenix
