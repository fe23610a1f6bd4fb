/*
 * Walks the direct children of the root window over an Xlib connection and picks those that are
 * viewable, carry exactly the wanted title and list WM_DELETE_WINDOW. Both queries share that walk
 * and hand it a visitor: one visitor does nothing, since just the count matters, and the other
 * sends the close message. The connection lives from constructor to destructor; if it could not be
 * opened, the walk visits nothing and the answers are false and zero.
 */
#include "tests/app/X11WindowCloser.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace {

// The header keeps the connection as void * so that it needs no Xlib include; the type comes back
// here.
Display *asDisplay(void *display)
{
    return static_cast<Display *>(display);
}

// The window's title, from _NET_WM_NAME (UTF-8) or WM_NAME.
std::string titleOf(Display *display, Window window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char *data = nullptr;
    std::string title;
    // A missing property still gives Success but leaves data null, and WM_NAME is tried next. The
    // length 1024 counts 32-bit units, so at most 4096 bytes of title are read.
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr) {
        title.assign(reinterpret_cast<const char *>(data), count);
        XFree(data);
        return title;
    }
    char *name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
        title = name;
        XFree(name);
    }
    return title;
}

bool takesDeleteWindow(Display *display, Window window)
{
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom *protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(display, window, &protocols, &count) != 0) {
        for (int i = 0; i < count; ++i)
            found = found || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    return found;
}

} // namespace

X11WindowCloser::X11WindowCloser(const std::string &display)
    : display_(XOpenDisplay(display.c_str()))
{
}

X11WindowCloser::~X11WindowCloser()
{
    if (display_ != nullptr)
        XCloseDisplay(asDisplay(display_));
}

template <typename Visit>
int X11WindowCloser::forEachWindow(const std::string &title, Visit visit)
{
    if (display_ == nullptr)
        return 0;
    Display *display = asDisplay(display_);
    Window root = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    int visited = 0;
    if (XQueryTree(display, XDefaultRootWindow(display), &root, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        if (titleOf(display, children[i]) != title || !takesDeleteWindow(display, children[i]))
            continue;
        visit(display, children[i]);
        ++visited;
    }
    if (children != nullptr)
        XFree(children);
    return visited;
}

bool X11WindowCloser::hasWindow(const std::string &title)
{
    return forEachWindow(title, [](Display *, Window) {}) > 0;
}

int X11WindowCloser::closeWindows(const std::string &title)
{
    const int asked = forEachWindow(title, [](Display *display, Window window) {
        XEvent event;
        std::memset(&event, 0, sizeof event);
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the server delivers the event to the client that created the
        // window, whatever events that client selected.
        XSendEvent(display, window, False, NoEventMask, &event);
    });
    // XSendEvent just queues the request in Xlib's output buffer; without the flush it could stay
    // there while the caller waits for the window to go.
    if (display_ != nullptr)
        XFlush(asDisplay(display_));
    return asked;
}
