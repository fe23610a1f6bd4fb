#!/usr/bin/env python3
"""The time from Alt+G to the save dialog on the screen, for Tarvenix and for a baseline build.

Starts its own X server (Xvfb) with the openbox window manager, then launches the two programs
alternately, ROUNDS times each after one unmeasured warm-up launch of each. Each launch starts
in an empty folder of its own, gets a report (the key "1"), and is sent Alt+G; the time is taken
from just before the key is sent to the first moment the active window is titled "Guardar
resultado en fichero..." (polled every few milliseconds with xdotool and xprop, so each figure is
a few milliseconds late, alike for both programs). Each showing is the program's first: the
dialog is then built from nothing. Prints every launch and the two medians. Needs Xvfb, openbox,
xdotool and xprop (x11-utils).

  bench/dialog_open.py --tarvenix PROGRAM --baseline PROGRAM [--rounds N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "support"))
from XDisplay import XDisplay, wait_for

TITLE = "Guardar resultado en fichero..."


class Desktop(XDisplay):
    def __init__(self, folder):
        super().__init__(typing_delay_ms=20)
        number = self.start_server((1024, 768))
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", "SESSION_MANAGER")}
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update({"DISPLAY": ":" + number, "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
                         "HOME": folder, "XDG_RUNTIME_DIR": runtime})
        self._start(["openbox", "--sm-disable"], self.env)
        wait_for(lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                 "the window manager")

    def active_title(self):
        return self.title(self.x("xdotool", "getactivewindow").strip())


def one_launch(desktop, program, folder):
    work = tempfile.mkdtemp(dir=folder)
    process = desktop._start([program], desktop.env, cwd=work)
    try:
        wait_for(lambda: desktop.active_title() == "Tarvenix", "the main window", interval=0.05)
        while True:
            desktop.key("1")
            started = time.monotonic()
            desktop.key("alt+g")
            title = wait_for(lambda: desktop.active_title() in (TITLE, "Aviso") and desktop.active_title(),
                             "the save dialog", timeout=60, interval=0.002)
            took = time.monotonic() - started
            if title == TITLE:
                break
            # The "1" came before the window took keys: nothing to save, a warning instead.
            desktop.key("Return")
            wait_for(lambda: desktop.active_title() == "Tarvenix", "the main window", interval=0.05)
        desktop.key("Escape")
        wait_for(lambda: desktop.active_title() == "Tarvenix", "the main window again", interval=0.05)
        desktop.key("Escape")
        process.wait(timeout=20)
        return took
    finally:
        if process.poll() is None:
            process.kill()
        shutil.rmtree(work, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tarvenix", required=True)
    parser.add_argument("--baseline", required=True)
    parser.add_argument("--rounds", type=int, default=10)
    args = parser.parse_args()
    folder = tempfile.mkdtemp(prefix="tarvenix-dialog-bench-")
    desktop = None
    try:
        desktop = Desktop(folder)
        programs = {"tarvenix": os.path.abspath(args.tarvenix), "baseline": os.path.abspath(args.baseline)}
        times = {name: [] for name in programs}
        for round_number in range(args.rounds + 1):
            for name, program in programs.items():
                took = one_launch(desktop, program, folder)
                if round_number > 0:
                    times[name].append(took)
                    print("%-8s %4.0f ms" % (name, took * 1000), flush=True)
        for name, values in times.items():
            print("median %-8s %4.0f ms" % (name, statistics.median(values) * 1000))
    finally:
        if desktop is not None:
            desktop.stop()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
