/*
 * Sends one request about another client's window over Qt's X connection and flushes it at once,
 * without waiting for a reply.
 */
#include "ui/DialogWindowRemover.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

namespace tarvenix {

namespace {

// Not on another platform of the same build (Wayland, offscreen).
xcb_connection_t *connection()
{
    auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

void DialogWindowRemover::remove(quint64 window)
{
    // 0 must not reach the server: in a kill request it stands for the leftover resources of ended
    // clients, not for a window.
    if (xcb_connection_t *x = connection(); x != nullptr && window != 0) {
        xcb_kill_client(x, static_cast<uint32_t>(window));
        xcb_flush(x);
    }
}

void DialogWindowRemover::hide(quint64 window)
{
    if (xcb_connection_t *x = connection(); x != nullptr && window != 0) {
        xcb_unmap_window(x, static_cast<xcb_window_t>(window));
        xcb_flush(x);
    }
}

} // namespace tarvenix
