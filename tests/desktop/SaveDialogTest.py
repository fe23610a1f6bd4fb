#!/usr/bin/env python3
"""The save dialog's own process on a real X server, with a file system that never answers.

    SaveDialogTest.py PROGRAM HUNGFS

Starts its own Xvfb with the openbox window manager and a FUSE file system (HUNGFS, HungFs.py)
whose named operations never return on a path holding "colgado". For each row of the table the
program is started, given a report, and its save dialog (opened with Alt+G, as a user would) is
taken where the file system holds it:
  - into a folder one entry of which never answers (its getattr waits),
  - into a folder whose listing never answers (its readdir waits),
  - with the path of that entry typed without Enter (the name box's completion looks at it);
then, once a thread of the dialog's process waits on the file system, the program is closed by
SIGTERM, by the window's own close (WM_DELETE_WINDOW, the title bar's button) or by Escape
(pressed until the program has ended: the dialog, then the window). Each row checks that the
program ended with exit code 0 and that the dialog's window has left the screen; the time from
the close to the end is printed. A last row types Alt+G, Enter, Alt+G a few milliseconds apart:
no key meant for the window lands in a file name.

Exit code 0 when every check passes, 1 on a failed check, 77 (skipped) when a tool or FUSE is
missing.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from XDisplay import Failed, XDisplay, check, run_in_time, wait_for

TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "fusermount3")
TITLE = "Guardar resultado en fichero..."
TIME_LIMIT_S = 280
# A bound that only a program that does not end exceeds; the figure itself is printed.
END_BOUND_S = 10

WHERE = {
    # (operations that never return, what is typed into the name box, Enter after it)
    "an entry that never answers": ("getattr", "", True),
    "a listing that never answers": ("readdir", "colgado", True),
    "a path typed without Enter": ("getattr", "colgado", False),
}
CLOSES = ("SIGTERM", "the window's close", "Escape")


class Desktop(XDisplay):
    def __init__(self):
        super().__init__(typing_delay_ms=20)

    def open(self, folder):
        number = self.start_server((1024, 768))
        self.env = os.environ.copy()
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_STYLE_OVERRIDE", "XAUTHORITY",
                     "SESSION_MANAGER"):
            self.env.pop(name, None)
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update({"DISPLAY": ":" + number, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
                         "HOME": folder, "XDG_RUNTIME_DIR": runtime,
                         "XDG_CONFIG_HOME": os.path.join(folder, "config"),
                         "XDG_CACHE_HOME": os.path.join(folder, "cache")})
        self._start(["openbox", "--sm-disable"], self.env)
        wait_for(lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                 "the window manager")

    def start(self, command, folder):
        return self._start(command, self.env, cwd=folder)

    def shown_windows(self, pid):
        return set(window for process in self.with_children(pid) for window in
                   self.x("xdotool", "search", "--onlyvisible", "--pid", str(process)).split())

    def active_titled(self, pid, title):
        window = self.x("xdotool", "getactivewindow").strip()
        return window if window in self.shown_windows(pid) and self.title(window) == title else None

    def close_window(self, window):
        """Asks `window` to close as the title bar's button does: WM_DELETE_WINDOW."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = (ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int)
        x11.XSendEvent.argtypes = (ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p)
        x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = (ctypes.c_void_p,)
        display = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        check(display, "cannot open the display")

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
                        ("pad", ctypes.c_long * 12)]
        message = ClientMessage(type=33, send_event=1, window=int(window), format=32,
                                message_type=x11.XInternAtom(display, b"WM_PROTOCOLS", 0))
        message.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(display, int(window), 0, 0, ctypes.byref(message))
        x11.XFlush(display)
        x11.XCloseDisplay(display)


def dialog_process(pid):
    children = XDisplay.with_children(pid)[1:]
    for child in children:
        try:
            with open("/proc/%d/cmdline" % child, "rb") as f:
                if b"tarvenix-dialog" in f.read():
                    return child
        except OSError:
            pass
    return None


def waits_on_fuse(pid):
    """True once a thread of process `pid` waits for an answer of a FUSE file system."""
    try:
        for task in os.listdir("/proc/%d/task" % pid):
            with open("/proc/%d/task/%s/wchan" % (pid, task)) as f:
                if "fuse" in f.read():
                    return True
            with open("/proc/%d/task/%s/stat" % (pid, task)) as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "D":
                    return True
    except OSError:
        pass
    return False


class Mount:
    def __init__(self, hung_fs, folder, hang):
        self.path = folder
        # A file that is listed but never looked at, or a folder that is never listed.
        entry = ["--file", "colgado"] if hang == "getattr" else []
        self.fs = subprocess.Popen(["/usr/bin/python3", hung_fs, folder, "--hang", hang] + entry,
                                   stdout=subprocess.PIPE)
        if self.fs.stdout.readline().strip() != b"ready":
            self.release()
            raise Failed("cannot mount HungFs")

    def release(self):
        if self.fs.poll() is None:
            self.fs.kill()
            self.fs.wait()
        subprocess.run(["fusermount3", "-u", "-z", self.path], capture_output=True)


def open_dialog(desktop, program, work):
    process = desktop.start([program], work)
    main = wait_for(lambda: desktop.active_titled(process.pid, "Tarvenix"), "the main window")
    desktop.type("1")
    started = time.monotonic()
    desktop.key("alt+g")
    dialog = wait_for(lambda: desktop.active_titled(process.pid, TITLE), "the save dialog", timeout=60)
    return process, main, dialog, time.monotonic() - started


def close_row(desktop, program, hung_fs, folder, where, close):
    hang, typed, enter = WHERE[where]
    mount_folder = os.path.join(folder, "mnt")
    os.mkdir(mount_folder)
    mount = Mount(hung_fs, mount_folder, hang)
    process = None
    try:
        if hang == "readdir":
            os.mkdir(os.path.join(mount_folder, "colgado"))
        work = os.path.join(folder, "work")
        os.mkdir(work)
        process, main, dialog, _ = open_dialog(desktop, program, work)
        helper = dialog_process(process.pid)
        check(helper is not None, "no process of the save dialog")
        # Typed again should the dialog, just shown, have lost a key before its name box had the
        # keyboard: the row starts once the dialog's process waits on the file system.
        for attempt in range(3):
            desktop.key("ctrl+a")
            desktop.type(os.path.join(mount_folder, typed))
            if enter:
                desktop.key("Return")
            try:
                wait_for(lambda: waits_on_fuse(helper), "the dialog's process to wait on the file system",
                         timeout=10)
                break
            except Failed:
                if attempt == 2:
                    raise

        started = time.monotonic()
        if close == "SIGTERM":
            process.send_signal(signal.SIGTERM)
        elif close == "the window's close":
            desktop.close_window(main)
        else:
            def escape_ends():
                desktop.key("Escape")
                return process.poll() is not None
            wait_for(escape_ends, "Escape to end the program", timeout=END_BOUND_S, interval=0.3)
        try:
            code = process.wait(timeout=END_BOUND_S)
        except subprocess.TimeoutExpired:
            raise Failed("%s, %s: the program had not ended %d s after the close"
                         % (where, close, END_BOUND_S))
        took = time.monotonic() - started
        check(code == 0, "%s, %s: exit code %s" % (where, close, code))
        wait_for(lambda: dialog not in desktop.shown_windows(process.pid) and
                 dialog not in desktop.x("xdotool", "search", "--onlyvisible", "--name", "Guardar").split(),
                 "the dialog's window to leave the screen", timeout=END_BOUND_S)
        print("%s, closed by %s: exit 0 after %.0f ms" % (where, close, took * 1000))
    finally:
        if process is not None and process.poll() is None:
            process.kill()
        mount.release()
        shutil.rmtree(os.path.join(folder, "work"), ignore_errors=True)
        os.rmdir(mount_folder)


def quick_keys_row(desktop, program, folder):
    """Alt+G, Enter, Alt+G a few milliseconds apart: the name stays as the dialog had it."""
    work = os.path.join(folder, "work")
    os.mkdir(work)
    process = desktop.start([program], work)
    try:
        wait_for(lambda: desktop.active_titled(process.pid, "Tarvenix"), "the main window")
        desktop.type("1")
        desktop.x("xdotool", "key", "--delay", "5", "alt+g", "Return", "alt+g", check=True)

        # Either the dialog took the Enter and saved, or the window dropped the keys while the
        # dialog opened: then its name box, as it stands, is confirmed now.
        def saved_or_asking():
            return os.listdir(work) or desktop.active_titled(process.pid, TITLE)
        if not isinstance(wait_for(saved_or_asking, "a save or the dialog", timeout=60), list):
            desktop.key("Return")
        wait_for(lambda: os.listdir(work), "the saved report")
        # A dialog the second Alt+G opened is cancelled, then the window closed.
        while process.poll() is None:
            desktop.key("Escape")
            time.sleep(0.3)
        check(process.wait(timeout=END_BOUND_S) == 0, "exit code %s" % process.returncode)
        names = sorted(os.listdir(work))
        check(names == ["Resultado conversión.txt"], "quick Alt+G, Enter, Alt+G saved %s" % names)
        print("quick Alt+G, Enter, Alt+G: saved %s" % names)
    finally:
        if process.poll() is None:
            process.kill()
        shutil.rmtree(work, ignore_errors=True)


def run(program, hung_fs, folder):
    desktop = Desktop()
    try:
        desktop.open(folder)
        for where in WHERE:
            for close in CLOSES:
                close_row(desktop, program, hung_fs, folder, where, close)
        quick_keys_row(desktop, program, folder)
    finally:
        desktop.stop()


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: not installed: " + ", ".join(missing))
        return 77
    if not os.path.exists("/dev/fuse"):
        print("skipped: no /dev/fuse")
        return 77

    program, hung_fs = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if run_in_time("the save dialog test", TIME_LIMIT_S, "tarvenix-dialog-",
                   lambda folder: run(program, hung_fs, folder)) != 0:
        return 1
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
