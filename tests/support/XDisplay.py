"""What the scripts that drive the program on a virtual X server share.

XDisplay starts Xvfb on a display number the server picks (-displayfd, so that runs side by
side never collide), keeps every process started through it so that stop() can end them, and
runs the X tools (xdotool, xprop, xwininfo) against that display, reading their output as
text. A script subclasses it to set the environment its programs run in (`env`) and to start
them; for example:

    display = MyDesktop(typing_delay_ms=100)
    try:
        number = display.start_server((1024, 768))   # e.g. "99"
        display.env = dict(os.environ, DISPLAY=":" + number)
        ...
        display.type("1024")
        check(display.title(window) == "Tarvenix", "the title is %r" % display.title(window))
    finally:
        display.stop()

A failed check or wait raises Failed with a message that says what was seen.
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import time


class Failed(Exception):
    pass


def wait_for(condition, what, timeout=20, interval=0.1):
    """Calls `condition` every `interval` seconds until it gives a true value, and returns that;
    raises Failed("timed out waiting for " + what) once `timeout` seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failed("timed out waiting for " + what)
        time.sleep(interval)


def check(condition, message):
    if not condition:
        raise Failed(message)


def run_in_time(what, limit_s, prefix, body):
    """Runs body(folder) with a new temporary folder, removed after; a run longer than limit_s
    seconds, or ended by SIGTERM (ctest's timeout), fails. Returns 0 when body returns, 1 (with
    "FAIL: ..." printed) when it fails."""
    def out_of_time(*_):
        raise Failed("%s took longer than %d s" % (what, limit_s))
    signal.signal(signal.SIGALRM, out_of_time)
    signal.signal(signal.SIGTERM, out_of_time)
    signal.alarm(limit_s)
    folder = tempfile.mkdtemp(prefix=prefix)
    try:
        body(folder)
    except Failed as failure:
        print("FAIL: %s" % failure)
        return 1
    finally:
        signal.alarm(0)
        shutil.rmtree(folder, ignore_errors=True)
    return 0


class XDisplay:
    """An X server, the processes started on it, and the tools that look at it.

    `typing_delay_ms` paces xdotool's typing; `key_delay_ms`, when given, its key presses
    (otherwise xdotool's own pace)."""

    def __init__(self, typing_delay_ms, key_delay_ms=None):
        self.typing_delay_ms = typing_delay_ms
        self.key_delay_ms = key_delay_ms
        self.processes = []
        self.env = None

    def start_server(self, screen):
        """Starts Xvfb with one screen of `screen` (width, height) pixels at 24 bits and returns
        its display number, as digits; raises Failed when the server gives none."""
        read_end, write_end = os.pipe()
        self._start(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                     "%dx%dx24" % screen, "-nolisten", "tcp", "-noreset"],
                    os.environ.copy(), pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number.isdigit():
            raise Failed("Xvfb did not start")
        return number

    def _start(self, command, env, **options):
        """Starts `command` in a session of its own, its output discarded, to be ended by stop()."""
        process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True, **options)
        self.processes.append(process)
        return process

    def stop(self):
        """Ends every process still running, the last started first: SIGTERM, then SIGKILL after
        10 s."""
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def x(self, *command, check=False):
        """Runs an X tool for at most 30 s and returns its output as text (UTF-8, undecodable
        bytes replaced); with `check`, a non-zero exit raises Failed with its error output."""
        result = subprocess.run(command, env=self.env, stdin=subprocess.DEVNULL,
                                capture_output=True, timeout=30)
        if check and result.returncode != 0:
            raise Failed("%s failed: %s" % (" ".join(command),
                                             result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8", errors="replace")

    @staticmethod
    def with_children(pid):
        """`pid` and the processes it started (the program and its save dialog's process)."""
        pids = [pid]
        for entry in os.listdir("/proc"):
            try:
                with open("/proc/%s/stat" % entry, "rb") as f:
                    if entry.isdigit() and int(f.read().rsplit(b")", 1)[1].split()[1]) == pid:
                        pids.append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
        return pids

    def key(self, *keys):
        delay = () if self.key_delay_ms is None else ("--delay", str(self.key_delay_ms))
        self.x("xdotool", "key", *delay, *keys, check=True)

    def type(self, text):
        self.x("xdotool", "type", "--delay", str(self.typing_delay_ms), text, check=True)

    def title(self, window):
        """The window's _NET_WM_NAME, or None where it has none."""
        match = re.search(r'^_NET_WM_NAME = "(.*)"$',
                          self.x("xprop", "-notype", "-id", window, "_NET_WM_NAME"), re.M)
        return re.sub(r"\\(.)", r"\1", match.group(1)) if match else None

    def geometry(self, window):
        """The client area's left, top, width and height on the screen."""
        info = self.x("xwininfo", "-id", window)
        fields = ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        return tuple(int(re.search(r"%s:\s+(-?\d+)" % f, info).group(1)) for f in fields)
