#include "ui/DialogOwnerKeeper.h"

#include <QCoreApplication>

#include <windows.h>

namespace tarvenix {

namespace {

HWND handleOf(quint64 window)
{
    return reinterpret_cast<HWND>(static_cast<quintptr>(window));
}

} // namespace

DialogOwnerKeeper::DialogOwnerKeeper(quint64 window, QObject *parent)
    : QObject(parent),
      window_(window)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DialogOwnerKeeper::~DialogOwnerKeeper()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DialogOwnerKeeper::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "windows_generic_MSG")
        return false;
    const MSG *msg = static_cast<const MSG *>(message);
    if (msg->hwnd != handleOf(window_) || msg->message != WM_WINDOWPOSCHANGING)
        return false;
    // Hiding a window moves the windows it owns in the stacking order, and a window of another
    // thread is moved by a message its thread must answer: a dialog held by a share that stops
    // answering never would. The window is left shown; its destruction, a moment later as the
    // program ends, takes it off the screen.
    auto *position = reinterpret_cast<WINDOWPOS *>(msg->lParam);
    if (position->flags & SWP_HIDEWINDOW) {
        position->flags &= ~static_cast<UINT>(SWP_HIDEWINDOW);
        position->flags |= SWP_NOZORDER | SWP_NOACTIVATE;
    }
    return false;
}

} // namespace tarvenix
