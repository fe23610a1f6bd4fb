#!/usr/bin/python3
"""A file system that stops answering, as a network share that went away does.

    HungFs.py MOUNTPOINT [--hang OP,OP,...] [--name TEXT]

Mounts an in-memory file system (FUSE, through python3-fusepy) on MOUNTPOINT, in the foreground,
until the process ends. Every operation works as on a local disk, except that an operation named
in --hang (getattr, readdir, open, create, read, write, truncate, fsync, rename, unlink, statfs,
...) on a path containing TEXT (default "colgado") never returns: the request waits in the
kernel, and so does the thread that made it, beyond the reach of any signal, SIGKILL included,
once the request has been read here. Killing this process (SIGKILL: SIGTERM waits for the hung
requests) releases every waiting request with an error (ENOTCONN); then
`fusermount3 -u -z MOUNTPOINT` (or `umount -l`) clears the mount.

Writes "ready" on standard output once the mount answers, then "hung OP PATH" for each request
that it holds, once the request has been read here (from then on its caller is beyond SIGKILL).

A test:
    fs = subprocess.Popen([HungFs.py, mnt, "--hang", "getattr"], stdout=PIPE)
    fs.stdout.readline()                     # "ready"
    ... os.path.join(mnt, "colgado") hangs on stat(), everything else works ...
    fs.kill(); fs.wait();   # SIGKILL subprocess.run(["fusermount3", "-u", "-z", mnt])
"""

import argparse
import errno
import os
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations


class HungFs(Operations):
    def __init__(self, hang_ops, name):
        self.hang_ops = hang_ops
        self.name = name
        self.lock = threading.Lock()
        now = time.time()
        self.nodes = {"/": {"mode": stat.S_IFDIR | 0o755, "data": b"", "time": now}}

    def __call__(self, op, path, *args):
        if op in self.hang_ops and path is not None and self.name in path:
            print("hung", op, path, flush=True)
            threading.Event().wait()
        return super().__call__(op, path, *args)

    def _node(self, path):
        node = self.nodes.get(path)
        if node is None:
            raise FuseOSError(errno.ENOENT)
        return node

    def getattr(self, path, fh=None):
        node = self._node(path)
        return {"st_mode": node["mode"], "st_nlink": 2 if stat.S_ISDIR(node["mode"]) else 1,
                "st_size": len(node["data"]), "st_uid": os.getuid(), "st_gid": os.getgid(),
                "st_atime": node["time"], "st_mtime": node["time"], "st_ctime": node["time"]}

    def readdir(self, path, fh):
        self._node(path)
        prefix = path.rstrip("/") + "/"
        return [".", ".."] + [p[len(prefix):] for p in list(self.nodes)
                              if p.startswith(prefix) and "/" not in p[len(prefix):] and p != prefix]

    def mkdir(self, path, mode):
        self.nodes[path] = {"mode": stat.S_IFDIR | mode, "data": b"", "time": time.time()}

    def create(self, path, mode, fi=None):
        self.nodes[path] = {"mode": stat.S_IFREG | mode, "data": b"", "time": time.time()}
        return 0

    def open(self, path, flags):
        self._node(path)
        return 0

    def read(self, path, size, offset, fh):
        return self._node(path)["data"][offset:offset + size]

    def write(self, path, data, offset, fh):
        with self.lock:
            node = self._node(path)
            old = node["data"]
            node["data"] = old[:offset].ljust(offset, b"\0") + data + old[offset + len(data):]
        return len(data)

    def truncate(self, path, length, fh=None):
        node = self._node(path)
        node["data"] = node["data"][:length].ljust(length, b"\0")

    def chmod(self, path, mode):
        node = self._node(path)
        node["mode"] = stat.S_IFMT(node["mode"]) | mode

    def chown(self, path, uid, gid):
        self._node(path)

    def utimens(self, path, times=None):
        self._node(path)["time"] = time.time()

    def rename(self, old, new):
        for p in [p for p in list(self.nodes) if p == old or p.startswith(old + "/")]:
            self.nodes[new + p[len(old):]] = self.nodes.pop(p)

    def unlink(self, path):
        self._node(path)
        del self.nodes[path]

    def rmdir(self, path):
        self.unlink(path)

    def fsync(self, path, datasync, fh):
        return 0

    def flush(self, path, fh):
        return 0

    def release(self, path, fh):
        return 0

    def statfs(self, path):
        return {"f_bsize": 4096, "f_frsize": 4096, "f_blocks": 1 << 20, "f_bfree": 1 << 19,
                "f_bavail": 1 << 19, "f_files": 1 << 16, "f_ffree": 1 << 15, "f_namemax": 255}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mountpoint")
    parser.add_argument("--hang", default="")
    parser.add_argument("--name", default="colgado")
    args = parser.parse_args()
    hang_ops = {op for op in args.hang.split(",") if op}

    def announce():
        # The mount answers once a stat of its root gives another device than its folder had.
        before = os.stat(os.path.dirname(os.path.abspath(args.mountpoint))).st_dev
        for _ in range(500):
            try:
                if os.stat(args.mountpoint).st_dev != before:
                    print("ready", flush=True)
                    return
            except OSError:
                pass
            time.sleep(0.01)
        print("not mounted", flush=True)

    threading.Thread(target=announce, daemon=True).start()
    FUSE(HungFs(hang_ops, args.name), args.mountpoint, foreground=True, nothreads=False,
         default_permissions=True)


if __name__ == "__main__":
    sys.exit(main())
