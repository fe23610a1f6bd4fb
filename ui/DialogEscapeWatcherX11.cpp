/*
 * Grabs Escape on another process's window through Qt's own X connection and turns the key events
 * that come back into pressed(). The constructor finds the keycode, places the grab and installs
 * the event filter; keycode_ stays 0 if it stops before that, and the destructor then has nothing
 * to undo.
 */
#include "ui/DialogEscapeWatcher.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>

namespace tarvenix {

namespace {

constexpr xcb_keysym_t kEscapeKeysym = 0xff1b;

// Null when there is no application object or Qt is not running on X; callers then do nothing.
xcb_connection_t *connection()
{
    auto *x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

// The first key that gives Escape on this display, 0 when none does.
xcb_keycode_t escapeKeycode(xcb_connection_t *connection)
{
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *mapping = xcb_get_keyboard_mapping_reply(
        connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)),
        nullptr);
    if (mapping == nullptr)
        return 0;
    const xcb_keysym_t *keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
    const int perKey = mapping->keysyms_per_keycode;
    xcb_keycode_t found = 0;
    // The keysyms lie in one array, perKey for each key. With min_keycode 8 and perKey 7, key 1
    // takes the indexes 7 to 13 and stands for keycode 9.
    for (int key = 0; key < count && found == 0; ++key) {
        for (int level = 0; level < perKey; ++level) {
            if (keysyms[key * perKey + level] == kEscapeKeysym) {
                found = static_cast<xcb_keycode_t>(setup->min_keycode + key);
                break;
            }
        }
    }
    std::free(mapping);
    return found;
}

} // namespace

DialogEscapeWatcher::DialogEscapeWatcher(quint64 window, QObject *parent)
    : QObject(parent),
      window_(window)
{
    xcb_connection_t *x = connection();
    if (x == nullptr || window == 0)
        return;
    keycode_ = escapeKeycode(x);
    if (keycode_ == 0)
        return;
    // With owner_events 0 the server reports the key relative to the grabbed window, which
    // nativeEventFilter() relies on when it compares key->event with window_.
    xcb_grab_key(x, 0, static_cast<xcb_window_t>(window), XCB_MOD_MASK_ANY,
                 static_cast<xcb_keycode_t>(keycode_), XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // xcb buffers requests; without the flush the grab could wait until something else is sent.
    xcb_flush(x);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

DialogEscapeWatcher::~DialogEscapeWatcher()
{
    if (keycode_ == 0)
        return;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    // A window already gone makes this fail on the server, which Qt reports and ignores.
    if (xcb_connection_t *x = connection()) {
        xcb_ungrab_key(x, static_cast<xcb_keycode_t>(keycode_), static_cast<xcb_window_t>(window_),
                       XCB_MOD_MASK_ANY);
        xcb_flush(x);
    }
}

bool DialogEscapeWatcher::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit only marks events sent by another client, so it is masked off before the
    // comparison.
    const uint8_t type = event->response_type & 0x7f;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout in xcb, so this cast serves both.
    const auto *key = static_cast<const xcb_key_press_event_t *>(message);
    if (key->event != window_ || key->detail != keycode_)
        return false;
    if (type == XCB_KEY_PRESS)
        emit pressed();
    // The release is swallowed too, so Qt never sees half of a keystroke.
    return true;
}

} // namespace tarvenix
