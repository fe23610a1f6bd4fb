#include "ui/DialogWindowRemover.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace tarvenix {

void DialogWindowRemover::remove(quint64 window)
{
    // Not on another platform of the same build (Wayland, offscreen).
    auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || window == 0)
        return;
    xcb_connection_t *connection = x11->connection();
    xcb_kill_client(connection, static_cast<uint32_t>(window));
    xcb_flush(connection);
}

} // namespace tarvenix
