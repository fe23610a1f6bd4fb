#!/usr/bin/env python3
"""Start-up time and peak memory of Tarvenix beside a bare Qt Widgets window (BareWindow.cpp).

Starts its own X server (Xvfb, on a free display it picks itself), then launches the two
programs alternately, ROUNDS times each after one unmeasured warm-up launch of each, and for
every launch measures

  - the time from just before exec to the first window the program maps on the screen, seen
    as a MapNotify on the root window (xev), no window manager running;
  - the processor time the program had used by then, all its threads together
    (/proc/PID/task/*/schedstat), which other load on the machine hardly changes;
  - the peak resident memory, VmHWM of /proc/PID/status, read SETTLE seconds after the window
    was mapped, just before the program is ended with SIGTERM.

With --instructions, each program is also run once under callgrind (valgrind), which counts the
instructions it executes until it asks the X server to map its first window (xcb_map_window):
a figure that other load on the machine does not change, for comparing builds.

Both programs run in the same environment (LANG as given, es_ES.UTF-8 by default: the program's
users are Spanish speakers; no session D-Bus, no accessibility bridge), so the difference is what Tarvenix itself adds. Prints each launch, the
medians and the two ratios (Tarvenix / bare). Needs Xvfb (xvfb), xev and xprop (x11-utils), xdotool
and Python's standard library.

  bench/startup.py [--build BUILD_DIR] [--tarvenix PROGRAM] [--bare PROGRAM] [--rounds N]
                   [--settle SECONDS] [--lang LOCALE] [--instructions]
"""

import argparse
import os
import queue
import re
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

MAPPED_WINDOW = re.compile(r'\bwindow (0x[0-9a-f]+)')


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b''
    with os.fdopen(read_end, 'rb') as pipe:
        while not number.endswith(b'\n'):
            chunk = pipe.read(1)
            if not chunk:
                raise RuntimeError('Xvfb did not start')
            number += chunk
    return xvfb, ':' + number.decode().strip()


class MapWatcher:
    """Reports every window mapped as a child of the root window, with the moment it was seen."""

    def __init__(self, env):
        self.events = queue.Queue()
        self.process = subprocess.Popen(
            ['stdbuf', '-oL', 'xev', '-root', '-event', 'substructure'],
            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        # xev writes "MapNotify event, ... window ROOT," and, on the next line, "event ROOT,
        # window MAPPED, override NO": the event is timed by its first line.
        seen_at = None
        for line in self.process.stdout:
            now = time.monotonic()
            if line.startswith('MapNotify event'):
                seen_at = now
            elif seen_at is not None:
                match = MAPPED_WINDOW.search(line)
                if match:
                    self.events.put((seen_at, match.group(1)))
                seen_at = None

    def drain(self):
        while not self.events.empty():
            self.events.get_nowait()

    def next_map(self, timeout):
        return self.events.get(timeout=timeout)

    def stop(self):
        self.process.terminate()
        self.process.wait()


def window_pid(window, env):
    out = subprocess.run(['xprop', '-id', window, '_NET_WM_PID'], env=env,
                         capture_output=True, text=True).stdout
    match = re.search(r'= (\d+)', out)
    return int(match.group(1)) if match else None


def cpu_ms(pid):
    total = 0
    for task in os.listdir('/proc/%d/task' % pid):
        try:
            with open('/proc/%d/task/%s/schedstat' % (pid, task)) as schedstat:
                total += int(schedstat.read().split()[0])
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return total / 1e6


def peak_rss_kib(pid):
    with open('/proc/%d/status' % pid) as status:
        for line in status:
            if line.startswith('VmHWM:'):
                return int(line.split()[1])
    raise RuntimeError('no VmHWM for %d' % pid)


def launch(program, env, watcher, settle):
    watcher.drain()
    start = time.monotonic()
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        while True:
            mapped_at, window = watcher.next_map(timeout=30)
            if mapped_at >= start:
                break
        cpu = cpu_ms(process.pid)
        time.sleep(settle)
        owner = window_pid(window, env)
        if owner != process.pid:
            raise RuntimeError('window %s belongs to pid %s, not %d' % (window, owner, process.pid))
        rss = peak_rss_kib(process.pid)
    finally:
        process.send_signal(signal.SIGTERM)
        process.wait()
    return (mapped_at - start) * 1000.0, cpu, rss / 1024.0


def instructions_to_map(program, env):
    """Instructions executed until the program first calls xcb_map_window, counted by callgrind."""
    with tempfile.TemporaryDirectory() as folder:
        process = subprocess.Popen(
            ['valgrind', '--tool=callgrind', '--dump-before=xcb_map_window',
             '--callgrind-out-file=' + os.path.join(folder, 'out'), program],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        dump = os.path.join(folder, 'out.1')
        try:
            deadline = time.monotonic() + 300
            while time.monotonic() < deadline:
                # The dump is complete once its totals line is written.
                if os.path.exists(dump):
                    with open(dump) as f:
                        match = re.search(r'^totals: (\d+)', f.read(), re.MULTILINE)
                    if match:
                        return int(match.group(1))
                if process.poll() is not None:
                    break
                time.sleep(0.2)
            raise RuntimeError('%s mapped no window under callgrind' % program)
        finally:
            process.send_signal(signal.SIGTERM)
            process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--build', default='build', help='the build folder (default: build)')
    parser.add_argument('--tarvenix', help='the program (default: BUILD_DIR/app/tarvenix)')
    parser.add_argument('--bare', help='the bare window (default: BUILD_DIR/bench/bare_window)')
    parser.add_argument('--rounds', type=int, default=9)
    parser.add_argument('--settle', type=float, default=1.0)
    parser.add_argument('--lang', default='es_ES.UTF-8')
    parser.add_argument('--instructions', action='store_true',
                        help='also count the instructions until the first map, under callgrind')
    args = parser.parse_args()

    programs = {
        'bare': args.bare or os.path.join(args.build, 'bench', 'bare_window'),
        'tarvenix': args.tarvenix or os.path.join(args.build, 'app', 'tarvenix'),
    }
    for path in programs.values():
        if not os.access(path, os.X_OK):
            sys.exit('%s is missing: build it first (cmake --build %s --target bare_window tarvenix)'
                     % (path, args.build))

    xvfb, display = start_xvfb()
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(('DBUS_', 'QT_', 'XDG_SESSION', 'WAYLAND'))}
    env.update(DISPLAY=display, QT_QPA_PLATFORM='xcb', QT_ACCESSIBILITY='0',
               LANG=args.lang)
    for variable in [k for k in env if k.startswith('LC_')]:
        del env[variable]
    # The pointer rests in the screen's far corner, outside both windows: a pointer over a
    # window makes it load a mouse cursor from the cursor theme, which depends on where the
    # window happens to be placed (the bare window at the top left, Tarvenix centred) and not
    # on what either program carries.
    subprocess.run(['xdotool', 'mousemove', '1279', '1023'], env=env, check=True)
    watcher = MapWatcher(env)
    time.sleep(0.5)
    results = {name: [] for name in programs}
    instructions = {}
    try:
        for name, path in programs.items():
            launch(path, env, watcher, args.settle)  # warm-up: page cache, font cache
        for round_ in range(args.rounds):
            order = list(programs.items())
            if round_ % 2:
                order.reverse()
            for name, path in order:
                figures = launch(path, env, watcher, args.settle)
                results[name].append(figures)
                print('%-9s round %d: %7.1f ms to the mapped window, %7.1f ms processor time, '
                      '%6.1f MiB peak resident' % ((name, round_ + 1) + figures), flush=True)
        if args.instructions:
            for name, path in programs.items():
                instructions[name] = instructions_to_map(path, env)
    finally:
        watcher.stop()
        xvfb.terminate()
        xvfb.wait()

    medians = {name: [statistics.median(run[i] for run in runs) for i in range(3)]
               for name, runs in results.items()}
    print()
    print('display %s, LANG=%s, %d rounds, medians:' % (display, env['LANG'], args.rounds))
    print('            to window   processor   peak resident')
    for name, (ms, cpu, mib) in medians.items():
        print('  %-9s %7.1f ms  %7.1f ms  %7.1f MiB' % (name, ms, cpu, mib))
    print('  ratio     %7.3f     %7.3f     %7.3f     (tarvenix / bare)' % tuple(
        t / b for t, b in zip(medians['tarvenix'], medians['bare'])))
    if instructions:
        print()
        print('instructions until the first window is mapped (callgrind):')
        for name, count in instructions.items():
            print('  %-9s %12d' % (name, count))
        print('  ratio     %12.3f     (tarvenix / bare)' % (instructions['tarvenix'] / instructions['bare']))

if __name__ == '__main__':
    main()
