#pragma once

#include <string>

// Talks to an X server as a window manager would, to close another program's window the way a
// title bar's close button does: a WM_DELETE_WINDOW message from the WM_PROTOCOLS protocol.
// Kept apart from Qt because Xlib's macros clash with Qt's names.
class X11WindowCloser
{
public:
    // Connects to `display` (":99"); isConnected() tells whether it worked.
    explicit X11WindowCloser(const std::string &display);
    ~X11WindowCloser();
    X11WindowCloser(const X11WindowCloser &) = delete;
    X11WindowCloser &operator=(const X11WindowCloser &) = delete;

    bool isConnected() const { return display_ != nullptr; }

    // Whether a viewable top-level window titled `title` exists that takes WM_DELETE_WINDOW.
    bool hasWindow(const std::string &title);

    // Asks every such window to close; returns how many were asked.
    int closeWindows(const std::string &title);

private:
    template <typename Visit>
    int forEachWindow(const std::string &title, Visit visit);

    void *display_ = nullptr;
};
