#!/usr/bin/env python3
"""The built program on a real X server, driven and checked as a user would see it.

    DesktopTest.py PROGRAM

Starts its own Xvfb (on a display number the server picks) with the openbox window manager,
runs PROGRAM among files named like Qt's options and their values, with those options, and
checks that it measured none of them; then runs it in a scratch folder with Qt's own options on
its command line, types into it with
xdotool and checks what X itself holds: the title properties (_NET_WM_NAME) of the main window,
the warning box, the save dialog and the failure box; the main window's frame centred on the
screen; clicks right of the options' captions; the pixels of the explanation check box over a
widened summary; the save dialog's place on the screen; that saving under the name of an
existing file, typed at a normal pace, leaves no pop-up behind, so that Alt+G opens the dialog
again; the window under an Arabic locale, pixel for pixel as under C.UTF-8; and the contrast of
the summary's text and the link under qt6ct's dark "darker" scheme. Then it starts PROGRAM again
with a folder (a name that is no UTF-8) and a file on its command line and finds their exact
total in the saved report. Every process and file it made is removed at the end, also after a
failure.

Exit code 0 when every check passes, 1 on a failed check, 77 (skipped) when a tool is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from XDisplay import Failed, XDisplay, check, run_in_time, wait_for

TOOLS = ("Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import")
SCREEN = (1024, 768)
TIME_LIMIT_S = 220
TYPING_DELAY_MS = 100  # a normal typing pace

# The window's design, in its client area at 96 dpi: the check box and the summary's colour.
CHECK_BOX = (292, 85, 170, 17)  # left, top, width, height
SUMMARY = (9, 84, 277, 18)
SKY_BLUE = (166, 202, 240)
WIDENING = 150
OUTER_SIZE = (475, 402)  # what the centring rule counts, whatever frame the window gets
ENTRY = (203, 58, 256, 21)
LINK = (166, 344, 118, 13)  # its right edge stays at x 284
PROMPT_RIGHT, PROMPT_TOP, PROMPT_HEIGHT = 201, 60, 13
# Points inside each control's rectangle but right of its caption: (x, y) in the client area.
BEYOND_CAPTIONS = {"opGB": (8 + 260 + 66, 2 + 25 + 8), "opTB": (8 + 359 + 70, 2 + 25 + 8)}
DARK_SCHEME = "/usr/share/qt6ct/colors/darker.conf"


class Desktop(XDisplay):
    """An X server with a window manager, and the tools that look at it."""

    def __init__(self):
        super().__init__(typing_delay_ms=TYPING_DELAY_MS)

    def open(self, folder):
        number = self.start_server(SCREEN)
        self.env = os.environ.copy()
        for name in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_STYLE_OVERRIDE",
                     "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                     "QT_FONT_DPI", "XAUTHORITY", "SESSION_MANAGER"):
            self.env.pop(name, None)
        runtime = os.path.join(folder, "runtime")
        os.mkdir(runtime, 0o700)
        self.env.update({
            "DISPLAY": ":" + number,
            "QT_QPA_PLATFORM": "xcb",
            "LC_ALL": "C.UTF-8",
            # What Qt keeps between runs (the file dialog's history) stays in the scratch folder.
            "HOME": folder,
            "XDG_CONFIG_HOME": os.path.join(folder, "config"),
            "XDG_CACHE_HOME": os.path.join(folder, "cache"),
            "XDG_DATA_HOME": os.path.join(folder, "data"),
            "XDG_RUNTIME_DIR": runtime,
        })
        self._start(["openbox", "--sm-disable"], self.env)
        wait_for(lambda: "window id" in self.x("xprop", "-root", "_NET_SUPPORTING_WM_CHECK"),
                 "the window manager")

    def start(self, command, folder, **env):
        return self._start(command, dict(self.env, **env), cwd=folder)

    def shown_windows(self, pid):
        """The windows shown by the program and by its save dialog's process."""
        return set(window for process in self.with_children(pid) for window in
                   self.x("xdotool", "search", "--onlyvisible", "--pid", str(process)).split())

    def active_window(self):
        return self.x("xdotool", "getactivewindow").strip()

    def frame(self, window):
        """The window's outer left, top, width and height, its window manager frame included."""
        left, top, width, height = self.geometry(window)
        extents = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                            self.x("xprop", "-id", window, "_NET_FRAME_EXTENTS"))
        if extents is None:
            raise Failed("window %s has no frame extents" % window)
        l, r, t, b = (int(v) for v in extents.groups())
        return left - l, top - t, width + l + r, height + t + b

    def work_area(self):
        values = re.search(r"= (\d+), (\d+), (\d+), (\d+)",
                           self.x("xprop", "-root", "_NET_WORKAREA"))
        return tuple(int(v) for v in values.groups())

    def screenshot(self):
        return Picture(subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env,
                                      capture_output=True, check=True, timeout=30).stdout)


class Picture:
    """A binary PPM (P6, 8 bits a channel) as ImageMagick writes it."""

    def __init__(self, data):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        if header is None or header.group(3) != b"255":
            raise Failed("the screenshot is no 8-bit PPM")
        self.width = int(header.group(1))
        self.pixels = data[header.end():]

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.pixels[i:i + 3])

    def area(self, left, top, width, height):
        return [self.at(x, y) for y in range(top, top + height) for x in range(left, left + width)]


def contrast(a, b):
    """WCAG 2's contrast ratio of two colours, 1 to 21."""
    def luminance(colour):
        def linear(c):
            c /= 255
            return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
        r, g, b = (linear(c) for c in colour)
        return 0.2126 * r + 0.7152 * g + 0.0722 * b
    lighter, darker = sorted((luminance(a), luminance(b)), reverse=True)
    return (lighter + 0.05) / (darker + 0.05)


def text_contrast(pixels):
    """The background (the most common colour) and the contrast of the text drawn on it (the
    pixel furthest from it)."""
    background = max(set(pixels), key=pixels.count)
    return background, max(contrast(p, background) for p in pixels)


# The sanitizers' slow unwinding makes every step of the program several times slower.
ACTIVE_TIMEOUT = 60 if os.environ.get("TARVENIX_DESKTOP_SANITIZED") == "1" else 20


def wait_for_active(desktop, pid, title, exclude=(), timeout=ACTIVE_TIMEOUT):
    """The program's window titled `title` (any title: None) once it is active, as a user would
    wait for it."""
    def active():
        window = desktop.active_window()
        return (window if window in desktop.shown_windows(pid) and window not in exclude
                and title in (None, desktop.title(window)) else None)
    try:
        return wait_for(active, 'the active window "%s"' % title, timeout=timeout)
    except Failed:
        window = desktop.active_window()
        raise Failed('the active window is titled "%s", not "%s"' % (desktop.title(window), title))


def check_box_is_opaque(desktop, main):
    """Widened by WIDENING px, the summary runs beneath the check box, which paints its own
    background over its whole rectangle: no sky blue, and the window's face colour along its top
    and bottom rows and its right end (where its caption does not reach)."""
    left, top, width, height = desktop.geometry(main)
    x0, y0, w, h = CHECK_BOX
    rows = range(top + y0, top + y0 + h)
    columns = range(left + x0, left + x0 + w)
    # The window's face colour, read before widening: bare window right of the check box.
    face = desktop.screenshot().at(left + x0 + w + 2, top + y0 + h // 2)
    desktop.x("xdotool", "windowsize", main, str(width + WIDENING), str(height), check=True)
    face_at = (left + x0 + w + 60, top + y0 + h // 2)  # bare window beside the check box

    # The summary's top edge, one row above the check box, shows once the window has been
    # repainted at its new width; the area the widening uncovered shows the face colour once
    # it has been painted at all (until then it is the X server's blank).
    summary_x, summary_y, summary_w, _ = SUMMARY
    edge_at = (left + summary_x + summary_w + WIDENING - 2, top + summary_y)
    picture = wait_for(
        lambda: (lambda p: p if p.at(*edge_at) != face and p.at(*face_at) == face else None)(
            desktop.screenshot()),
        "the summary to run beneath the check box")
    faults = []
    for y in rows:
        for x in columns:
            colour = picture.at(x, y)
            edge = y in (rows[0], rows[-1]) or x >= columns[-1] - 5
            if colour == SKY_BLUE or (edge and colour != face):
                faults.append("(%d, %d) %s" % (x - left, y - top, colour))
    check(not faults, "the check box shows what lies beneath it at %d pixels, e.g. %s"
          % (len(faults), ", ".join(faults[:5])))


def check_dialog_place(desktop, dialog):
    """Centred across the work area, with a third of the free height above it."""
    area_x, area_y, area_w, area_h = desktop.work_area()
    x, y, w, h = desktop.frame(dialog)
    expected = (area_x + (area_w - w) // 2, area_y + (area_h - h) // 3)
    check((x, y) == expected, "the save dialog's frame is at %s, not %s" % ((x, y), expected))


def check_options_are_no_files(desktop, executable, folder):
    """Started among files named like Qt's options and their values, with those options: no file
    is measured, so saving only warns that the report is empty."""
    decoys = os.path.join(folder, "decoys")
    os.mkdir(decoys)
    for name in ("Otro", "fusion", "-reverse"):
        with open(os.path.join(decoys, name), "wb") as f:
            f.write(b"x")
    program = desktop.start(
        [executable, "-reverse", "-qwindowtitle", "Otro", "-style", "fusion"], decoys)
    main = wait_for_active(desktop, program.pid, "Tarvenix")
    desktop.key("alt+g")
    wait_for_active(desktop, program.pid, "Aviso", exclude={main})
    desktop.key("Return")
    wait_for_active(desktop, program.pid, "Tarvenix")
    desktop.key("Escape")
    check(program.wait(timeout=20) == 0, "the program ended with code %s" % program.returncode)


def check_opened_with_files(desktop, executable, work):
    """Opened with a folder whose name is no UTF-8 and a file, as a file manager passes them
    (%F: absolute paths): their exact total reaches the entry, and so the saved report."""
    folder = os.path.join(os.fsencode(work), b"carpeta-\xff")
    os.mkdir(folder)
    for name, size in ((os.path.join(folder, b"b"), 48), (os.path.join(folder, b"c"), 4000),
                       (os.path.join(os.fsencode(work), b"a"), 1000)):
        with open(name, "wb") as f:
            f.write(b"x" * size)
    # Started elsewhere, in an empty folder, where the save dialog opens at once.
    empty = os.path.join(work, "vacía")
    os.mkdir(empty)
    program = desktop.start([executable, folder, os.path.join(os.fsencode(work), b"a")], empty)
    main = wait_for_active(desktop, program.pid, "Tarvenix")

    # The scan ends within moments of the start; until its total is in, saving only warns.
    def save_dialog():
        desktop.key("alt+g")
        box = wait_for_active(desktop, program.pid, None, exclude={main})
        if desktop.title(box) == "Aviso":
            desktop.key("Return")
            wait_for_active(desktop, program.pid, "Tarvenix")
            time.sleep(0.5)
            return None
        return box
    dialog = wait_for(save_dialog, "the save dialog with a report to save")
    check(desktop.title(dialog) == "Guardar resultado en fichero...",
          "the window opened %r" % desktop.title(dialog))
    saved = os.path.join(work, "total.txt")
    desktop.type(saved)
    desktop.key("Return")

    def content():
        try:
            with open(saved, "rb") as f:
                return f.read()
        except FileNotFoundError:
            return None
    report = wait_for(content, "the saved report")
    check(report.startswith(b"5,048 Bytes son:\r\n"), "the saved report begins %r" % report[:30])
    # The name box's completion list may still be closing (slowly under the sanitizers); an
    # Escape sent before it has gone would close the list instead of the window.
    wait_for(lambda: desktop.shown_windows(program.pid) == {main},
             "every window but the main one to close", timeout=30)
    wait_for_active(desktop, program.pid, "Tarvenix")
    desktop.key("Escape")
    check(program.wait(timeout=20) == 0, "the program ended with code %s" % program.returncode)


def client_picture(desktop, main, exclude):
    """The client area's pixels, less the rectangle `exclude` (where the caret blinks)."""
    left, top, width, height = desktop.geometry(main)
    picture = desktop.screenshot()
    ex, ey, ew, eh = exclude
    return [picture.at(left + x, top + y) for y in range(height) for x in range(width)
            if not (ex <= x < ex + ew and ey <= y < ey + eh)]


def prompt_left(desktop, main, face):
    """Where the prompt's text starts, in the client area: its leftmost pixel not of `face`."""
    left, top, _, _ = desktop.geometry(main)
    picture = desktop.screenshot()
    for x in range(PROMPT_RIGHT):
        if any(picture.at(left + x, top + y) != face
               for y in range(PROMPT_TOP, PROMPT_TOP + PROMPT_HEIGHT)):
            return x
    return PROMPT_RIGHT


def check_clicks_beyond_captions(desktop, main):
    """A click right of an option's caption, inside its rectangle, picks that unit: the prompt
    (longer for Gigabytes and Terabytes) grows to the left."""
    left, top, _, _ = desktop.geometry(main)
    face = desktop.screenshot().at(left + 2, top + PROMPT_TOP + PROMPT_HEIGHT // 2)
    bytes_left = prompt_left(desktop, main, face)
    for name, (x, y) in BEYOND_CAPTIONS.items():
        desktop.x("xdotool", "mousemove", "--sync", str(left + x), str(top + y), "click", "1",
                  check=True)
        try:
            wait_for(lambda: prompt_left(desktop, main, face) < bytes_left, "", timeout=5)
        except Failed:
            raise Failed("a click right of %s's caption did not pick it" % name)
    # Back to Bytes with the keyboard (Right from Terabytes wraps), so the report is in bytes.
    desktop.key("Right")
    wait_for(lambda: prompt_left(desktop, main, face) == bytes_left, "Bytes to be picked again",
             timeout=5)


def check_frame_centred(desktop, main):
    x, y, _, _ = desktop.frame(main)
    expected = (max(0, (SCREEN[0] - OUTER_SIZE[0]) // 2), max(0, (SCREEN[1] - OUTER_SIZE[1]) // 2))
    check((x, y) == expected, "the main window's frame is at %s, not %s" % ((x, y), expected))


def check_right_to_left(desktop, program, work, reference):
    """Under an Arabic locale every control keeps its place and look: the client area is the
    same, pixel for pixel, as under the C locale (the entry, with its blinking caret, aside)."""
    process = desktop.start([program], work, LC_ALL="ar_SA.UTF-8", LANG="ar_SA.UTF-8")
    main = wait_for_active(desktop, process.pid, "Tarvenix")
    check_frame_centred(desktop, main)
    try:
        wait_for(lambda: client_picture(desktop, main, ENTRY) == reference,
                 "the same window under ar_SA.UTF-8", timeout=5)
    except Failed:
        raise Failed("the window under ar_SA.UTF-8 differs from the one under C.UTF-8")
    desktop.key("Escape")
    check(process.wait(timeout=20) == 0, "the program ended with code %s" % process.returncode)


def check_dark_palette(desktop, program, work, folder):
    """Under qt6ct's "darker" scheme, the summary's text and the link read at 4.5:1 or more."""
    config = os.path.join(folder, "dark-config")
    os.makedirs(os.path.join(config, "qt6ct"))
    with open(os.path.join(config, "qt6ct", "qt6ct.conf"), "w") as f:
        f.write("[Appearance]\ncolor_scheme_path=%s\ncustom_palette=true\nstyle=Fusion\n"
                % DARK_SCHEME)
    process = desktop.start([program], work, QT_QPA_PLATFORMTHEME="qt6ct",
                            XDG_CONFIG_HOME=config)
    main = wait_for_active(desktop, process.pid, "Tarvenix")
    desktop.type("1024")
    left, top, _, _ = desktop.geometry(main)
    x, y, w, h = SUMMARY

    def summary_written():
        pixels = desktop.screenshot().area(left + x + 1, top + y + 1, w - 2, h - 2)
        background, ratio = text_contrast(pixels)
        return (background, ratio) if background == SKY_BLUE and ratio > 1 else None
    background, ratio = wait_for(summary_written, "the summary under a dark palette")
    check(ratio >= 4.5, "the summary's text is at %.2f:1 on sky blue" % ratio)
    lx, ly, lw, lh = LINK
    background, ratio = text_contrast(desktop.screenshot().area(left + 30, top + ly, lx + lw - 30, lh))
    check(ratio >= 4.5, "the link is at %.2f:1 on %s" % (ratio, background))
    desktop.key("Escape")
    check(process.wait(timeout=20) == 0, "the program ended with code %s" % process.returncode)


def run(program, folder):
    desktop = Desktop()
    try:
        desktop.open(folder)
        work = os.path.join(folder, "work")
        os.mkdir(work)
        existing = os.path.join(work, "informe.txt")
        with open(existing, "wb") as f:
            f.write(b"viejo\n")

        executable = program
        check_options_are_no_files(desktop, executable, folder)

        # Qt's own options must change nothing: no other title, no right-to-left layout, no
        # other style.
        program = desktop.start(
            [executable, "-reverse", "-qwindowtitle", "Otro", "-style", "fusion"], work)
        main = wait_for_active(desktop, program.pid, "Tarvenix")
        titles = sorted(desktop.title(w) for w in desktop.shown_windows(program.pid))
        check(titles == ["Tarvenix"], "the program shows the windows %s" % titles)
        check_frame_centred(desktop, main)
        reference = client_picture(desktop, main, ENTRY)

        desktop.key("alt+g")
        warning = wait_for_active(desktop, program.pid, "Aviso", exclude={main})
        area_x, _, area_w, _ = desktop.work_area()
        # The window manager may still be framing the box when it becomes active.
        def warning_centred():
            x, _, w, _ = desktop.frame(warning)
            return x == area_x + (area_w - w) // 2
        try:
            wait_for(warning_centred, "the warning box to be centred", timeout=5)
        except Failed:
            x, _, w, _ = desktop.frame(warning)
            raise Failed("the warning box is not centred across the screen: frame x %d, width %d, "
                         "work area x %d, width %d" % (x, w, area_x, area_w))
        desktop.key("Return")
        wait_for_active(desktop, program.pid, "Tarvenix")

        check_clicks_beyond_captions(desktop, main)
        desktop.x("xdotool", "mousemove", "--sync", "0", "0", check=True)
        # Back in the entry (Shift+Tab from it reaches the checked option; Tab from there
        # returns).
        desktop.key("Tab")
        desktop.type("1048575")
        check_box_is_opaque(desktop, main)

        # Saving under the name of a file that exists, typed at a normal pace: the name box's
        # completion list pops up while typing, and must not outlive the dialog.
        desktop.key("alt+g")
        # Its first showing reads the icon theme and the MIME database: slow under the sanitizers.
        dialog = wait_for_active(desktop, program.pid, "Guardar resultado en fichero...",
                                 exclude={main}, timeout=90)
        check_dialog_place(desktop, dialog)
        desktop.type("informe.txt")
        wait_for(lambda: desktop.shown_windows(program.pid) - {main, dialog},
                 "the name box's completion list")
        desktop.key("Return")
        wait_for(lambda: dialog not in desktop.shown_windows(program.pid), "the dialog to close")

        def saved():
            with open(existing, "rb") as f:
                return f.read()
        content = wait_for(lambda: saved() != b"viejo\n" and saved(), "the saved report")
        check(content.startswith(b"1,048,575 Bytes son:\r\n")
              and content.endswith(b"(2 elevado a 40)\r\n"),
              "the saved file holds %r" % content[:60])
        wait_for(lambda: desktop.shown_windows(program.pid) == {main},
                 "every window but the main one to close", timeout=5)

        # The next key reaches the window: Alt+G opens the dialog again.
        wait_for_active(desktop, program.pid, "Tarvenix")
        desktop.key("alt+g")
        dialog = wait_for_active(desktop, program.pid, "Guardar resultado en fichero...",
                                 exclude={main})

        # A file that cannot be created: the failure box, titled with the program's name.
        desktop.type(os.path.join(work, "no existe", "informe.txt"))
        desktop.key("Return")
        failure_box = wait_for_active(desktop, program.pid, "Tarvenix", exclude={main, dialog})
        desktop.key("Return")
        # The box bears the main window's title: wait until it has gone, or Escape would close it.
        wait_for(lambda: failure_box not in desktop.shown_windows(program.pid),
                 "the failure box to close")
        wait_for_active(desktop, program.pid, "Tarvenix")

        desktop.key("Escape")
        check(program.wait(timeout=20) == 0, "the program ended with code %s" % program.returncode)

        check_right_to_left(desktop, executable, work, reference)
        check_dark_palette(desktop, executable, work, folder)
        # Left out under the sanitizers: after its save the hidden file dialog's model still
        # watches every folder the typed path went through, /tmp among them. While other tests
        # write there, each change costs a MIME type lookup, which with the sanitizers' slow
        # unwinding on every allocation holds the event loop for minutes: Escape is not taken.
        if os.environ.get("TARVENIX_DESKTOP_SANITIZED") != "1":
            check_opened_with_files(desktop, executable, work)
        else:
            print("not run under the sanitizers: opened with files")
    finally:
        desktop.stop()


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if not os.path.exists(DARK_SCHEME):
        missing.append("qt6ct")
    if missing:
        print("skipped: not installed: " + ", ".join(missing))
        return 77

    executable = os.path.abspath(sys.argv[1])
    if run_in_time("the desktop test", TIME_LIMIT_S, "tarvenix-desktop-",
                   lambda folder: run(executable, folder)) != 0:
        return 1
    print("PASS: titles, frame place, clicks beyond captions, check box, dialog place, save over an "
          "existing file, Alt+G again, Arabic locale, dark palette, opened with files")
    return 0


if __name__ == "__main__":
    sys.exit(main())
