#!/usr/bin/env python3
"""The Windows Installer package under Wine, as a Windows user installs, upgrades and removes it.

    InstallerUnderWine.py WORK_FOLDER PACKAGE VERSION PUBLISHER PROGRAMS -- WIXL_COMMAND...

PROGRAMS names the files the package installs, separated by commas; VERSION and PUBLISHER are
what the installed-programs list must show. WIXL_COMMAND is wixl's command line for the same
source and files, to which the test appends an older version and an output file.

In a new Wine prefix in WORK_FOLDER (emptied first), on its own Xvfb:
- an older package is made and installed, then PACKAGE with `msiexec /i PACKAGE /qn`, which
  replaces it: every program under Program Files\\Tarvenix, a Start menu shortcut that names
  no working folder and a "Send to" shortcut, one entry in the installed-programs list with
  the version and the publisher;
- the older package, tried again, is refused and changes nothing;
- a package rebuilt from the same source with the same version replaces the installed one:
  still one entry in the list, the same files and shortcuts;
- the Start menu shortcut starts the program, whose window titled "Tarvenix" appears and
  closes on Escape;
- `msiexec /x PACKAGE /qn` leaves no file behind that was not there before the first
  installation, nor any folder or registry key with something in it (Windows Installer keeps
  empty ones of its own), and no registry key or value names Tarvenix or its publisher.
Every process it started is ended at the end, also after a failure; WORK_FOLDER is removed
after a pass.
Exit code 0 when every check passes, 1 on a failed check, 77 (skipped) when a tool is missing.
"""

import glob
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from XDisplay import Failed, XDisplay, check, wait_for

TOOLS = ("Xvfb", "xdotool", "xprop", "xwininfo", "wine", "wineserver")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall"


class WinePrefix(XDisplay):
    def __init__(self, work):
        super().__init__(typing_delay_ms=60)
        self.work = work
        self.drive_c = os.path.join(work, "prefix", "drive_c")

    def open(self):
        number = self.start_server((800, 600))
        self.env = {name: value for name, value in os.environ.items()
                    if not name.startswith(("QT_", "WINE", "WAYLAND", "XDG_"))}
        self.env.update({
            "DISPLAY": ":" + number,
            "WINEPREFIX": os.path.join(self.work, "prefix"),
            "WINEARCH": "win64",
            "WINEDEBUG": "-all",
            # No offer to download the .NET and HTML engines; and no menu entries or icons of
            # the installed shortcuts in the real user's desktop (winemenubuilder writes those).
            "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=d",
            # Wine links the prefix's user folders to folders of the home directory.
            "HOME": os.path.join(self.work, "home"),
        })
        os.makedirs(self.env["HOME"])
        self.wine("wineboot", "--init", timeout=180)
        self.settle()

    def wine(self, *command, timeout=120):
        # No pipes: a program that `start` leaves running would hold them open.
        return subprocess.run(("wine",) + command, env=self.env, stdin=subprocess.DEVNULL,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                              timeout=timeout).returncode

    def msiexec(self, *arguments):
        code = self.wine("msiexec", *arguments, "/qn")
        self.settle()
        return code

    def settle(self):
        """Waits for every Wine process of the prefix to end, and so for the registry to be
        written out to its files."""
        subprocess.run(["wineserver", "--wait"], env=self.env, capture_output=True, timeout=120)

    def stop(self):
        if self.env is not None:
            subprocess.run(["wineserver", "--kill"], env=self.env, capture_output=True,
                           timeout=60)
        super().stop()

    def files(self):
        return {os.path.relpath(os.path.join(top, name), self.drive_c)
                for top, folders, names in os.walk(self.drive_c) for name in folders + names}

    def registry(self):
        """Every key of the prefix's registry files, with its values (timestamps left out)."""
        keys = {}
        for hive in ("system.reg", "user.reg"):
            key = None
            with open(os.path.join(self.work, "prefix", hive), encoding="utf-8",
                      errors="replace") as f:
                for line in f:
                    line = line.rstrip("\n")
                    if line.startswith("["):
                        key = hive + re.sub(r"\] \d+$", "]", line)
                        keys[key] = []
                    elif key and line and not line.startswith("#"):
                        keys[key].append(line)
        return keys

    def installed(self):
        """The installed-programs entries named Tarvenix: {key: {value name: data}}."""
        listing = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY, "/s"], env=self.env,
                                 capture_output=True, timeout=60).stdout.decode(errors="replace")
        entries, current = {}, None
        for line in listing.replace("\r", "").split("\n"):
            if line.startswith("HKEY_"):
                current = entries.setdefault(line, {})
            else:
                value = re.match(r" {4}(.+?) {4}REG_\w+(?: {4}(.*))?$", line)
                if current is not None and value:
                    current[value.group(1)] = value.group(2) or ""
        return {key: values for key, values in entries.items()
                if values.get("DisplayName") == "Tarvenix"}

    def shortcuts(self, folder):
        return glob.glob(os.path.join(glob.escape(self.drive_c), "**", folder, "Tarvenix.lnk"),
                         recursive=True)


def working_folder(shortcut):
    """The working folder a shortcut (.lnk) names, or None: its string data, after the target's
    item list and the link information, holds the name, the relative path and then the working
    folder, each present only when its flag is set."""
    with open(shortcut, "rb") as f:
        data = f.read()
    flags = int.from_bytes(data[20:24], "little")
    at = 76
    if flags & 0x1:  # the target's item list
        at += 2 + int.from_bytes(data[at:at + 2], "little")
    if flags & 0x2:  # the link information
        at += int.from_bytes(data[at:at + 4], "little")
    width = 2 if flags & 0x80 else 1
    for flag in (0x4, 0x8, 0x10):
        if flags & flag:
            length = int.from_bytes(data[at:at + 2], "little") * width
            text = data[at + 2:at + 2 + length].decode("utf-16-le" if width == 2 else "cp1252")
            text = text.rstrip("\x00")  # Wine counts the terminating character
            if flag == 0x10:
                return text
            at += 2 + length
    return None


def make_package(wixl, version, output):
    """A package of `version` (three fields) from the same source and files."""
    fields = version.split(".")
    following = ".".join(fields[:-1] + [str(int(fields[-1]) + 1)])
    made = subprocess.run(wixl + ["-D", "Version=" + version, "-D", "NextVersion=" + following,
                                  "-D", "VersionText=" + version, "-o", output],
                          capture_output=True, timeout=120)
    check(made.returncode == 0, "the package %s: %s" % (output, made.stderr.decode(errors="replace")))


def check_installed(prefix, version, publisher, programs):
    """Every program under Program Files, both shortcuts, one entry of `version`."""
    folder = os.path.join(prefix.drive_c, "Program Files", "Tarvenix")
    check(sorted(os.listdir(folder)) == sorted(programs),
          "Program Files\\Tarvenix holds %r" % sorted(os.listdir(folder)))
    for place in (os.path.join("Start Menu", "Programs"), "SendTo"):
        check(len(prefix.shortcuts(place)) == 1, "no single Tarvenix.lnk in %s" % place)
    # Started from the Start menu, the program leaves the folder to the system's save dialog:
    # the installation folder, or the installing user's own folders, would be every user's.
    start_menu = prefix.shortcuts(os.path.join("Start Menu", "Programs"))[0]
    check(working_folder(start_menu) is None,
          "the Start menu shortcut's working folder is %r" % working_folder(start_menu))
    entries = list(prefix.installed().values())
    check(len(entries) == 1, "installed-programs entries: %r" % entries)
    check(entries[0].get("DisplayVersion") == version
          and entries[0].get("Publisher") == publisher,
          "the installed-programs entry: %r" % entries[0])
    return entries


def run(work, package, version, publisher, programs, wixl):
    older = os.path.join(work, "older.msi")
    make_package(wixl, "0.0.1", older)
    rebuilt = os.path.join(work, "rebuilt.msi")
    make_package(wixl, version, rebuilt)

    prefix = WinePrefix(work)
    try:
        prefix.open()
        files_before, registry_before = prefix.files(), prefix.registry()

        check(prefix.msiexec("/i", older) == 0, "the older package did not install")
        check([e["DisplayVersion"] for e in prefix.installed().values()] == ["0.0.1"],
              "after the older package: %r" % prefix.installed())
        check(prefix.msiexec("/i", package) == 0, "msiexec /i did not succeed")

        entries = check_installed(prefix, version, publisher, programs)

        # Windows Installer's exit code 1603, of which the system keeps the low byte.
        check(prefix.msiexec("/i", older) != 0, "the older package replaced the newer")
        check(list(prefix.installed().values()) == entries, "the refused older package changed "
              "the installed-programs list: %r" % prefix.installed())

        # Another build of the same version: one product, not two side by side.
        check(prefix.msiexec("/i", rebuilt) == 0, "the rebuilt package did not install")
        check_installed(prefix, version, publisher, programs)
        package = rebuilt

        prefix.wine("start", "/unix", prefix.shortcuts(os.path.join("Start Menu", "Programs"))[0])
        window = wait_for(lambda: prefix.x("xdotool", "search", "--onlyvisible", "--name",
                                           "^Tarvenix$").split(),
                          "the installed program's window", timeout=90)[0]
        prefix.x("xdotool", "mousemove", "--window", window, "20", "20", check=True)
        time.sleep(1)
        prefix.key("Escape")
        wait_for(lambda: not prefix.x("xdotool", "search", "--onlyvisible", "--name",
                                      "^Tarvenix$").split(), "the program to close on Escape")
        prefix.settle()

        check(prefix.msiexec("/x", package) == 0, "msiexec /x did not succeed")
        left = sorted(path for path in prefix.files() - files_before
                      if not os.path.isdir(os.path.join(prefix.drive_c, path))
                      or os.listdir(os.path.join(prefix.drive_c, path)))
        check(not left, "left behind: %r" % left)
        # New keys may stay only empty (Windows Installer's own bookkeeping); no key or value
        # may name the program.
        registry = prefix.registry()
        left = [key for key, values in registry.items()
                if (values and key not in registry_before)
                or re.search("tarvenix|%s" % re.escape(publisher), key + "".join(values), re.I)]
        check(not left, "left in the registry: %r" % left)
    finally:
        prefix.stop()


def main():
    if len(sys.argv) < 8 or sys.argv[6] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return 77
    work = os.path.abspath(sys.argv[1])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    started = time.monotonic()
    try:
        run(work, os.path.abspath(sys.argv[2]), sys.argv[3], sys.argv[4],
            sys.argv[5].split(","), sys.argv[7:])
    except (Failed, subprocess.CalledProcessError, subprocess.TimeoutExpired) as failure:
        print("FAILED: %s" % failure)
        return 1
    print("passed in %.0f s" % (time.monotonic() - started))
    shutil.rmtree(work)  # kept after a failure, to be looked at
    return 0


if __name__ == "__main__":
    sys.exit(main())
