#!/usr/bin/env python3
"""The Windows program under Wine, driven and checked as a user would meet it.

    WindowUnderWine.py TARVENIX_EXE WORK_FOLDER [SCREENSHOT]

Starts its own Xvfb (on a display number the server picks; no window manager) and runs
TARVENIX_EXE there under Wine, with a folder on its command line and WORK_FOLDER as its working
folder, with a Wine prefix of its own in WORK_FOLDER (kept between runs; a new one takes a few
seconds more) whose home folder is WORK_FOLDER/home, and a Spanish (Spain) locale, compiled
into WORK_FOLDER so that the system needs none installed. Then it checks what a user sees,
through X:

- a window titled "Tarvenix";
- the folder named on the command line (two files, 1000 and 48 bytes, and a hard link to one of
  them) gives its exact size, 1048 bytes, in the entry and the report;
- a file dropped on the window from X (XDND, which Wine hands to the program as a Windows drop)
  gives its size, 4096 bytes;
- 1048575 typed into the entry gives the report in all five units with Spanish separators and
  the explanation (read back through the clipboard, which Wine shares with X);
- an arrow key on the unit options picks Kilobytes, and the report follows;
- Alt+G, a name typed into the system's save dialog (titled "Guardar resultado en
  fichero...") and Enter save the report's exact bytes: Windows-1252 ("ó" is the byte 0xF3),
  every line ended by CR LF, ".txt" appended to the typed name; a table of saves: a bare name
  lands in the folder the dialog opens in (the user's Desktop or Documents, never the working
  folder nor the program's), a longer file of the typed name is replaced without a question,
  and both names of a file of two names (made with `mklink /H`) hold the report and are still
  one file;
- Escape ends the program with exit code 0;
- started again, with its save dialog held by a folder whose listing never answers (HungFs.py,
  FUSE), the program still ends with exit code 0 when `taskkill` asks its window to close, as
  Task Manager's "End task" and the session's end do (skipped without FUSE).

With SCREENSHOT, the screen with the Kilobytes report is saved there as a PNG.
Every process it started is ended at the end, also after a failure.
Exit code 0 when every check passes, 1 on a failed check, 77 (skipped) when a tool is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from XDisplay import Failed, XDisplay, check, wait_for as wait_until

TOOLS = ("Xvfb", "xdotool", "xprop", "xwininfo", "xclip", "localedef", "wine", "wineserver")
SCREEN = (1024, 768)
TYPING_DELAY_MS = 60

# Places in the window's client area at 96 dpi, from its stored definition.
OPTION_BYTES = (13 + 8 + 10, 25 + 2 + 8)   # inside the group box at (8, 2)
REPORT_AREA = (8 + 225, 104 + 110)
ENTRY = (203 + 128, 58 + 10)
XDND_DROP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "XdndDrop.py")
HUNG_FS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "HungFs.py")
# How long the program may take to end once asked; it takes well under a second.
END_BOUND_S = 10

EXPLANATION = [
    "",
    "",
    "Donde:",
    "1 bit puede tener el valor cero \u00f3 uno",
    "1 Byte = 8 Bit",
    "1 Kilobyte = 1024 Bytes (2 elevado a 10)",
    "1 Megabyte = 1048576 Bytes (2 elevado a 20)",
    "1 Gigabyte = 1073741824 Bytes (2 elevado a 30)",
    "1 Terabyte = 1099511627776 Bytes (2 elevado a 40)",
]
BYTES_REPORT = [
    "1.048.575 Bytes son:",
    "",
    "1.023,999 Kilobytes (KB)",
    "0,999999 Megabytes (MB)",
    "0,000976562 Gigabytes (GB)",
    "0,000000953673 Terabytes (TB)",
] + EXPLANATION
KILOBYTES_REPORT = [
    "1.073.740.800 Bytes son:",
    "",
    "1.048.575,000 Kilobytes (KB)",
    "1.023,999023 Megabytes (MB)",
    "0,999999046 Gigabytes (GB)",
    "0,000976561569 Terabytes (TB)",
] + EXPLANATION

# The saves through the system's dialog, in this order, all of the Kilobytes report: what the
# row shows, the name typed into the dialog's name box (".txt" is appended), whether it is typed
# with the working folder's path or bare, the bytes the file holds before (None: no file) and
# the names it has then, each of which must hold the report after. The bare name comes first,
# before any save has named a folder: Windows opens the dialog again in the folder last used.
SAVES = [
    ("a bare name, in the folder the system's dialog opens", "informe suelto", False, None, 1),
    ("a longer file, replaced without a question", "informe", True,
     b"contenido anterior\r\n" * 100, 1),
    ("a file of two names, still one file", "doble", True, b"dos nombres\r\n", 2),
]


# This test's waits: 30 s unless said otherwise, a try every 0.2 s (copying the report clicks
# and presses keys on each try).
def wait_for(condition, what, timeout=30.0):
    return wait_until(condition, what, timeout, interval=0.2)


class WineDesktop(XDisplay):
    """An X server, a Wine prefix served on it, and the tools that look at it."""

    def __init__(self, work):
        super().__init__(typing_delay_ms=TYPING_DELAY_MS, key_delay_ms=TYPING_DELAY_MS)
        self.work = work

    def open(self):
        number = self.start_server(SCREEN)

        locales = os.path.join(self.work, "locale")
        if not os.path.isdir(os.path.join(locales, "es_ES.UTF-8")):
            os.makedirs(locales, exist_ok=True)
            subprocess.run(["localedef", "-i", "es_ES", "-f", "UTF-8",
                            os.path.join(locales, "es_ES.UTF-8")],
                           check=True, capture_output=True, timeout=120)

        self.env = {name: value for name, value in os.environ.items()
                    if not name.startswith(("QT_", "LC_", "WINE", "WAYLAND", "XDG_"))}
        self.env.update({
            "DISPLAY": ":" + number,
            # Wine takes the Windows locale, and so the regional settings, from the C library's.
            "LOCPATH": locales,
            "LANG": "es_ES.UTF-8",
            "LC_ALL": "es_ES.UTF-8",
            "WINEPREFIX": os.path.join(self.work, "prefix"),
            # A new prefix links the user's Desktop and Documents to those of the home folder,
            # the test's own, where a save under a bare name lands.
            "HOME": os.path.join(self.work, "home"),
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No offer to download the .NET and HTML engines into a new prefix.
            "WINEDLLOVERRIDES": "mscoree,mshtml=",
        })
        for folder in ("Desktop", "Documents"):
            os.makedirs(os.path.join(self.env["HOME"], folder), exist_ok=True)
        # A prefix made before its home was the test's own is made again.
        if os.path.isdir(self.env["WINEPREFIX"]) and any(
                not self.user_folder(folder).startswith(self.env["HOME"] + os.sep)
                for folder in ("Desktop", "Documents")):
            shutil.rmtree(self.env["WINEPREFIX"])
        subprocess.run(["wine", "wineboot", "--init"], env=self.env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=180, check=True)

    def start(self, command):
        return self._start(command, self.env, cwd=self.work)

    def stop(self):
        if self.env is not None:
            # Every Wine process of the prefix, the program included if it is still there.
            subprocess.run(["wineserver", "--kill"], env=self.env, capture_output=True,
                           timeout=60)
        super().stop()

    def hard_link(self, existing, new):
        """Gives `existing` the second name `new` as Windows does (CreateHardLinkW)."""
        subprocess.run(["wine", "cmd", "/c", "mklink", "/H", windows_path(new),
                        windows_path(existing)], env=self.env, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=60, check=True)

    def user_folder(self, folder):
        """Where the prefix user's `folder` ("Desktop", "Documents") really is ("" if nowhere)."""
        users = os.path.join(self.env["WINEPREFIX"], "drive_c", "users")
        user = [name for name in os.listdir(users) if name != "Public"] \
            if os.path.isdir(users) else []
        return os.path.realpath(os.path.join(users, user[0], folder)) if len(user) == 1 else ""

    def save(self, typed):
        """Alt+G, `typed` into the dialog's name box in place of the proposed name, Enter; waits
        for the dialog to close."""
        self.answer_dialog(typed)
        wait_for(lambda: not self.windows_titled("Guardar resultado en fichero..."),
                 "the save dialog to close")

    def answer_dialog(self, typed):
        """Alt+G, `typed` into the dialog's name box in place of the proposed name, Enter."""
        self.key("alt+g")
        wait_for(lambda: self.windows_titled("Guardar resultado en fichero..."),
                 "the save dialog")
        time.sleep(1)
        # The system's dialog: its name box takes no Ctrl+A, and a path only with backslashes.
        self.key("End")
        self.key("shift+Home")
        self.type(typed)
        self.key("Return")

    def windows_titled(self, title):
        return self.x("xdotool", "search", "--onlyvisible", "--name",
                      "^%s$" % re.escape(title)).split()

    def click(self, window, point):
        left, top, _, _ = self.geometry(window)
        self.x("xdotool", "mousemove", str(left + point[0]), str(top + point[1]), check=True)
        self.x("xdotool", "click", "1", check=True)

    def clipboard(self):
        return self.x("xclip", "-selection", "clipboard", "-out", "-target", "UTF8_STRING")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def report_text(lines):
    """The report as the clipboard gives it back through Wine, which ends lines with LF alone."""
    return "".join(line + "\n" for line in lines)


def copied_report(desktop, window, previous=None):
    """Selects the whole report area and copies it; waits for a text other than `previous`."""
    def copy():
        desktop.click(window, REPORT_AREA)
        desktop.key("ctrl+a", "ctrl+c")
        text = desktop.clipboard()
        return text if text and text != previous else None
    return wait_for(copy, "the report on the clipboard", timeout=20)


def make_files(work):
    """The folder named on the command line (1048 bytes, a hard link counted once) and the file
    dropped from X (4096 bytes)."""
    folder = os.path.join(work, "carpeta medida")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    for name, size in (("a.bin", 1000), ("b.bin", 48)):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(b"x" * size)
    os.link(os.path.join(folder, "a.bin"), os.path.join(folder, "enlace a.bin"))
    dropped = os.path.join(work, "soltado.bin")
    with open(dropped, "wb") as f:
        f.write(b"y" * 4096)
    return folder, dropped


def run(exe, work, screenshot):
    desktop = WineDesktop(work)
    folder, dropped = make_files(work)
    try:
        desktop.open()
        program = desktop.start(["wine", exe, "Z:" + folder.replace("/", "\\")])
        window = wait_for(lambda: desktop.windows_titled("Tarvenix"), "a window titled Tarvenix",
                          timeout=90)[0]
        check(desktop.title(window) == "Tarvenix",
              "the window's title is %r" % desktop.title(window))

        # The folder of the command line, measured by the scan's own process.
        report = wait_for(lambda: (lambda text: text if text.startswith("1.048 Bytes son:\n")
                                   else None)(copied_report(desktop, window)),
                          "the size of the folder on the command line")

        # A file dropped from X, in the middle of the window.
        left, top, width, height = desktop.geometry(window)
        subprocess.run(["/usr/bin/python3", XDND_DROP, "--display", desktop.env["DISPLAY"],
                        "--at", str(left + width // 2), str(top + height // 2), dropped],
                       check=True, timeout=60)
        report = wait_for(lambda: (lambda text: text if text.startswith("4.096 Bytes son:\n")
                                   else None)(copied_report(desktop, window, previous=report)),
                          "the size of the dropped file")

        # The entry, its text replaced by typing.
        desktop.click(window, ENTRY)
        desktop.key("ctrl+a")
        desktop.type("1048575")
        report = copied_report(desktop, window, previous=report)
        check(report == report_text(BYTES_REPORT),
              "report of 1048575 Bytes:\n%r\nexpected\n%r" % (report, report_text(BYTES_REPORT)))

        # The Bytes option takes the focus; Right moves to Kilobytes and checks it.
        desktop.click(window, OPTION_BYTES)
        desktop.key("Right")
        report = copied_report(desktop, window, previous=report)
        check(report == report_text(KILOBYTES_REPORT),
              "report of 1048575 Kilobytes:\n%r\nexpected\n%r"
              % (report, report_text(KILOBYTES_REPORT)))
        if screenshot:
            desktop.click(window, (450, 60))  # nothing there: the selection goes with the focus
            desktop.x("import", "-window", "root", screenshot, check=True)

        expected = b"".join(line.encode("cp1252") + b"\r\n" for line in KILOBYTES_REPORT)
        check(b"\xf3" in expected, "no 0xF3 in the expected report")
        for what, name, in_working_folder, old, names in SAVES:
            if in_working_folder:
                paths = [os.path.join(work, name + ".txt")]
                paths += [os.path.join(work, "%s (nombre %d).txt" % (name, n))
                          for n in range(2, names + 1)]
                for path in paths:
                    if os.path.exists(path):
                        os.remove(path)
                with open(paths[0], "wb") as f:
                    f.write(old)
                for path in paths[1:]:
                    desktop.hard_link(paths[0], path)
                desktop.save(windows_path(os.path.join(work, name)))
            else:
                # Never the working folder nor the program's own.
                places = {folder: desktop.user_folder(folder)
                          for folder in ("Desktop", "Documents")}
                places.update(working=work, installation=os.path.dirname(exe))
                places = {place: os.path.join(folder, name + ".txt")
                          for place, folder in places.items()}
                for path in places.values():
                    if os.path.exists(path):
                        os.remove(path)
                desktop.save(name)
                landed = wait_for(lambda: [place for place, path in places.items()
                                           if os.path.exists(path)], "the file saved: " + what)
                check(landed in (["Desktop"], ["Documents"]), "%s: saved in %r" % (what, landed))
                print("%s: the user's %s" % (what, landed[0]))
                paths = [places[landed[0]]]

            try:
                wait_for(lambda: read(paths[0]) == expected, "the saved file: " + what)
            except Failed:
                pass  # what the file holds is told below
            for path in paths:
                content = read(path)
                check(content == expected, "%s: %s holds\n%r\nexpected\n%r"
                      % (what, path, content, expected))
            files = {(os.stat(path).st_dev, os.stat(path).st_ino, os.stat(path).st_nlink)
                     for path in paths}
            check(len(files) == 1 and files.pop()[2] == names,
                  "%s: not one file of %d names after the save" % (what, names))

        # Escape ends the program the ordinary way.
        desktop.click(window, OPTION_BYTES)
        desktop.key("Escape")
        try:
            code = program.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failed("the program did not end on Escape")
        check(code == 0, "exit code %d after Escape" % code)

        stuck_dialog_row(desktop, exe, work)
    finally:
        desktop.stop()


def stuck_dialog_row(desktop, exe, work):
    """The save dialog held by a folder whose listing never answers: the window, which owns the
    dialog, must not wait on it when asked to close."""
    if not os.path.exists("/dev/fuse") or shutil.which("fusermount3") is None:
        print("the dialog held by a file system: skipped, no FUSE")
        return
    mount = os.path.join(work, "mnt")
    os.makedirs(mount, exist_ok=True)
    fs = subprocess.Popen(["/usr/bin/python3", HUNG_FS, mount, "--hang", "readdir"],
                          stdout=subprocess.PIPE)
    program = None
    try:
        check(fs.stdout.readline().strip() == b"ready", "cannot mount HungFs")
        os.mkdir(os.path.join(mount, "colgado"))
        program = desktop.start(["wine", exe])
        window = wait_for(lambda: desktop.windows_titled("Tarvenix"), "the window again",
                          timeout=90)[0]
        desktop.click(window, ENTRY)
        desktop.type("1")
        desktop.answer_dialog(windows_path(os.path.join(mount, "colgado")) + "\\")
        check(fs.stdout.readline().startswith(b"hung readdir"), "the dialog did not list the folder")

        started = time.monotonic()
        subprocess.run(["wine", "taskkill", "/im", os.path.basename(exe)], env=desktop.env,
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=60, check=True)
        asked = time.monotonic()
        try:
            code = program.wait(timeout=END_BOUND_S)
        except subprocess.TimeoutExpired:
            raise Failed("the program held by its dialog had not ended %d s after taskkill"
                         % END_BOUND_S)
        check(code == 0, "exit code %d after taskkill, the dialog held" % code)
        print("the dialog held by a file system: exit 0 %.0f ms after taskkill returned "
              "(%.0f ms with taskkill's own start)"
              % ((time.monotonic() - asked) * 1000, (time.monotonic() - started) * 1000))
    finally:
        if program is not None and program.poll() is None:
            program.kill()
        # Killing the file system answers the dialog's request with an error.
        fs.kill()
        fs.wait()
        subprocess.run(["fusermount3", "-u", "-z", mount], capture_output=True)


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return 77
    exe = os.path.abspath(sys.argv[1])
    work = os.path.abspath(sys.argv[2])
    os.makedirs(work, exist_ok=True)
    screenshot = os.path.abspath(sys.argv[3]) if len(sys.argv) == 4 else None
    started = time.monotonic()
    try:
        run(exe, work, screenshot)
    except (Failed, subprocess.CalledProcessError, subprocess.TimeoutExpired) as failure:
        print("FAILED: %s" % failure)
        return 1
    print("passed in %.0f s" % (time.monotonic() - started))
    return 0


if __name__ == "__main__":
    sys.exit(main())
