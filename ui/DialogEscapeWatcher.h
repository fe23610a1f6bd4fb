#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace tarvenix {

// Escape pressed in the save dialog's window, seen by the window's process: a dialog whose
// process is held by a file system that stops answering takes no key, yet Escape must still
// cancel it. On X the window's process holds a passive grab of Escape (any modifiers) on the
// dialog's window, so that the key comes here and not to the dialog; a pop-up of the dialog that
// holds the keyboard (the name box's completion list, an open list of file types) still takes it
// first. Elsewhere nothing is watched: Windows shows the system's dialog, which has its own
// thread for the folder view, and Wayland lets no program take another's keys.
//
//   DialogEscapeWatcher watcher(0x3a00007);
//   connect(&watcher, &DialogEscapeWatcher::pressed, ...);   // Escape in the dialog -> pressed()
class DialogEscapeWatcher : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT

public:
    explicit DialogEscapeWatcher(quint64 window, QObject *parent = nullptr);
    ~DialogEscapeWatcher() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void pressed();

private:
    quint64 window_;
    quint32 keycode_ = 0; // Escape's key on this display; 0 when nothing is watched
};

} // namespace tarvenix
