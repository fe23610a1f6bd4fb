#!/usr/bin/python3
"""Drops files from X onto the window under the pointer, as a file manager does: the XDND
protocol (version 5 or the target's older one) with a text/uri-list of file:// URIs.

    XdndDrop.py [--display :99] [--at X Y] [--timeout SECONDS] FILE...

--at moves the pointer to root coordinates X, Y first. Exit code 0 when the target took the
drop and said it had finished with it; 1 with a message on standard error when no window under
the pointer takes drops, it refused them, or it did not answer within the timeout (default 10 s).
Names are sent as the bytes the system gave (percent-encoded), so any file name travels whole.

Wine hands such a drop to the Windows program under the pointer as a Windows drop (WM_DROPFILES
or IDropTarget), its names turned into Windows paths. From Python:

    import XdndDrop
    XdndDrop.drop(":99", ["/tmp/a b.txt", "/tmp/folder"], at=(200, 150))   # raises Failed

Needs python3-xlib (Debian's own Python: /usr/bin/python3).
"""

import os
import select
import sys
import time
import urllib.parse

from Xlib import X, Xatom, display as xdisplay
from Xlib.protocol import event

XDND_VERSION = 5


class Failed(Exception):
    pass


def file_uris(paths):
    """The text/uri-list of `paths`: file:// URIs of their absolute names, CR LF after each."""
    lines = []
    for path in paths:
        absolute = os.path.abspath(os.fsencode(path))
        lines.append(b"file://" + urllib.parse.quote_from_bytes(absolute, safe="/").encode("ascii") + b"\r\n")
    return b"".join(lines)


class Source:
    def __init__(self, name):
        self.display = xdisplay.Display(name)
        self.root = self.display.screen().root
        self.atom = lambda text: self.display.intern_atom(text)
        self.window = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                              event_mask=X.PropertyChangeMask)

    def server_time(self):
        """A timestamp from the server itself: selections refuse requests dated before them."""
        self.window.change_property(self.atom("TARVENIX_XDND_TIME"), Xatom.STRING, 8, b"")
        self.display.flush()
        while True:
            got = self.display.next_event()
            if got.type == X.PropertyNotify and got.window == self.window:
                return got.time

    def target_under_pointer(self):
        """The window under the pointer that declares XdndAware, and its protocol version."""
        window = self.root
        while window:
            aware = window.get_full_property(self.atom("XdndAware"), Xatom.ATOM)
            if aware and aware.value:
                return window, min(XDND_VERSION, aware.value[0])
            window = window.query_pointer().child
        return None, 0

    def send(self, target, kind, data):
        message = event.ClientMessage(window=target, client_type=self.atom(kind),
                                      data=(32, [self.window.id] + data + [0] * (4 - len(data))))
        target.send_event(message, event_mask=0)
        self.display.flush()

    def next_event(self, deadline):
        while not self.display.pending_events():
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.display.fileno()], [], [], left)[0]:
                raise Failed("the target did not answer in time")
        return self.display.next_event()

    def answer(self, request, uris):
        """Gives the dropped names to a window that asks for them."""
        kind = self.atom("text/uri-list")
        property_ = request.property or request.target
        if request.selection == self.atom("XdndSelection") and request.target == kind:
            request.requestor.change_property(property_, kind, 8, uris)
        else:
            property_ = X.NONE
        notice = event.SelectionNotify(time=request.time, requestor=request.requestor,
                                       selection=request.selection, target=request.target,
                                       property=property_)
        request.requestor.send_event(notice, event_mask=0)
        self.display.flush()

    def drop(self, paths, at, timeout):
        if at:
            self.root.warp_pointer(at[0], at[1])
            self.display.sync()
        target, version = self.target_under_pointer()
        if not target:
            raise Failed("no window under the pointer takes drops")
        uris = file_uris(paths)
        stamp = self.server_time()
        self.window.set_selection_owner(self.atom("XdndSelection"), stamp)
        pointer = self.root.query_pointer()
        deadline = time.monotonic() + timeout
        self.send(target, "XdndEnter", [version << 24, self.atom("text/uri-list")])
        self.send(target, "XdndPosition", [0, (pointer.root_x << 16) | pointer.root_y, stamp,
                                           self.atom("XdndActionCopy")])
        dropped = False
        while True:
            got = self.next_event(deadline)
            if got.type == X.SelectionRequest:
                self.answer(got, uris)
            elif got.type == X.ClientMessage and got.client_type == self.atom("XdndStatus") and not dropped:
                if not got.data[1][1] & 1:
                    self.send(target, "XdndLeave", [])
                    raise Failed("the window under the pointer refused the drop")
                self.send(target, "XdndDrop", [0, stamp])
                dropped = True
            elif got.type == X.ClientMessage and got.client_type == self.atom("XdndFinished"):
                if version >= 5 and not got.data[1][1] & 1:
                    raise Failed("the window under the pointer did not take the drop")
                return


def drop(display_name, paths, at=None, timeout=10):
    """Drops `paths` on the window under the pointer of `display_name` (moved to `at` first when
    given); raises Failed when it was not taken."""
    source = Source(display_name)
    try:
        source.drop(paths, at, timeout)
    finally:
        source.display.close()


def main(arguments):
    display_name, at, timeout, paths = os.environ.get("DISPLAY"), None, 10, []
    while arguments:
        word = arguments.pop(0)
        if word == "--display":
            display_name = arguments.pop(0)
        elif word == "--at":
            at = (int(arguments.pop(0)), int(arguments.pop(0)))
        elif word == "--timeout":
            timeout = float(arguments.pop(0))
        else:
            paths.append(word)
    if not paths:
        print(__doc__.split("\n\n")[1], file=sys.stderr)
        return 2
    try:
        drop(display_name, paths, at, timeout)
    except Failed as failure:
        print("XdndDrop: %s" % failure, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
