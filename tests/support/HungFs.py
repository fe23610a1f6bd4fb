#!/usr/bin/python3
"""A file system that stops answering, as a network share that went away does.

    HungFs.py MOUNTPOINT [--hang OP,OP,...] [--name TEXT] [--file NAME]...

Mounts an in-memory file system (FUSE, through python3-fusepy) on MOUNTPOINT, in the foreground,
until the process ends. Every operation works as on a local disk, except that an operation named
in --hang (getattr, readdir, open, create, read, write, truncate, fsync, rename, unlink, statfs,
...) on a path containing TEXT (default "colgado") never returns: the request waits in the
kernel, and so does the thread that made it, beyond the reach of any signal, SIGKILL included,
once the request has been read here. Killing this process (SIGKILL: SIGTERM waits for the hung
requests) releases every waiting request with an error (ENOTCONN); then
`fusermount3 -u -z MOUNTPOINT` (or `umount -l`) clears the mount. Each --file NAME is an empty
file in the root from the start: a name that holds TEXT can so be listed without ever having
been looked up.

Writes "ready" on standard output once the mount answers, then "hung OP PATH" for each request
that it holds, once the request has been read here (from then on its caller is beyond SIGKILL).

A test:
    fs = subprocess.Popen([HungFs.py, mnt, "--hang", "getattr"], stdout=PIPE)
    fs.stdout.readline()                     # "ready"
    ... os.path.join(mnt, "colgado") hangs on stat(), everything else works ...
    fs.kill(); fs.wait();   # SIGKILL subprocess.run(["fusermount3", "-u", "-z", mnt])
"""

import argparse
import os
import stat
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from MemoryFs import MemoryFs, serve


class HungFs(MemoryFs):
    def __init__(self, hang_ops, name, files=()):
        super().__init__()
        self.hang_ops = hang_ops
        self.name = name
        for file in files:
            self.nodes["/" + file] = self.new(stat.S_IFREG | 0o644)

    def __call__(self, op, path, *args):
        if op in self.hang_ops and path is not None and self.name in path:
            print("hung", op, path, flush=True)
            threading.Event().wait()
        return super().__call__(op, path, *args)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mountpoint")
    parser.add_argument("--hang", default="")
    parser.add_argument("--name", default="colgado")
    parser.add_argument("--file", action="append", default=[])
    args = parser.parse_args()
    hang_ops = {op for op in args.hang.split(",") if op}
    serve(HungFs(hang_ops, args.name, args.file), args.mountpoint)


if __name__ == "__main__":
    sys.exit(main())
