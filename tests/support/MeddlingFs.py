#!/usr/bin/python3
"""A folder where something else is at work while a program writes a file there.

    MeddlingFs.py MOUNTPOINT plant NAME TARGET OWNER
    MeddlingFs.py MOUNTPOINT refuse-writes NAME CONTENT

Mounts an in-memory file system (FUSE, through python3-fusepy) on MOUNTPOINT, in the foreground,
until the process ends. Everything works as on a local disk, but for what the mode names:
- plant: the root is a sticky folder that everyone may write to, owned by root, as /tmp is. The
  first time a file named NAME is being made in it, a symbolic link NAME -> TARGET owned by the
  user id OWNER appears there instead and the making fails with EEXIST: what a program meets
  when another user plants a link between its look at a name (nothing there) and its exclusive
  create.
- refuse-writes: the root holds a file NAME holding CONTENT, which says it has two names (so that
  it is rewritten in place), and every write to it fails with EIO, as on a failing disk; a link
  "enlace" leads to it.

Writes "ready" on standard output once the mount answers. End it by unmounting MOUNTPOINT
(`umount -l`), then killing this process.
"""

import errno
import os
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations


class MeddlingFs(Operations):
    use_ns = True

    def __init__(self, mode, args):
        self.mode = mode
        self.name = "/" + args[0]
        self.planted = False
        if mode == "plant":
            self.target, self.owner = args[1], int(args[2])
            self.nodes = {"/": self._new(stat.S_IFDIR | 0o1777, 0)}
        else:
            self.nodes = {"/": self._new(stat.S_IFDIR | 0o755, 0),
                          self.name: self._new(stat.S_IFREG | 0o644, 0, os.fsencode(args[1])),
                          "/enlace": self._new(stat.S_IFLNK | 0o777, 0, os.fsencode(args[0]))}

    @staticmethod
    def _new(mode, owner, data=b""):
        return {"mode": mode, "uid": owner, "data": data, "time": time.time_ns()}

    def _node(self, path):
        node = self.nodes.get(path)
        if node is None:
            raise FuseOSError(errno.ENOENT)
        return node

    def getattr(self, path, fh=None):
        node = self._node(path)
        names = 2 if stat.S_ISDIR(node["mode"]) or (self.mode == "refuse-writes" and path == self.name) else 1
        return {"st_mode": node["mode"], "st_nlink": names,
                "st_size": len(node["data"]), "st_uid": node["uid"], "st_gid": node["uid"],
                "st_atime": node["time"], "st_mtime": node["time"], "st_ctime": node["time"]}

    def readdir(self, path, fh):
        return [".", ".."] + [p[1:] for p in self.nodes if p != "/"]

    def create(self, path, mode, fi=None):
        if self.mode == "plant" and path == self.name and not self.planted:
            self.planted = True
            self.nodes[path] = self._new(stat.S_IFLNK | 0o777, self.owner, os.fsencode(self.target))
            raise FuseOSError(errno.EEXIST)
        if path in self.nodes:
            raise FuseOSError(errno.EEXIST)
        self.nodes[path] = self._new(stat.S_IFREG | mode, os.getuid())
        return 0

    def symlink(self, target, source):
        self.nodes[target] = self._new(stat.S_IFLNK | 0o777, os.getuid(), os.fsencode(source))

    def readlink(self, path):
        return os.fsdecode(self._node(path)["data"])

    def open(self, path, flags):
        self._node(path)
        return 0

    def read(self, path, size, offset, fh):
        return self._node(path)["data"][offset:offset + size]

    def write(self, path, data, offset, fh):
        if self.mode == "refuse-writes" and path == self.name:
            raise FuseOSError(errno.EIO)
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
        self._node(path)["time"] = time.time_ns()

    def rename(self, old, new):
        self._node(old)
        self.nodes[new] = self.nodes.pop(old)

    def unlink(self, path):
        self._node(path)
        del self.nodes[path]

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
    mountpoint, mode = sys.argv[1:3]

    def announce():
        before = os.stat(os.path.dirname(os.path.abspath(mountpoint))).st_dev
        for _ in range(500):
            try:
                if os.stat(mountpoint).st_dev != before:
                    print("ready", flush=True)
                    return
            except OSError:
                pass
            time.sleep(0.01)
        print("not mounted", flush=True)

    threading.Thread(target=announce, daemon=True).start()
    FUSE(MeddlingFs(mode, sys.argv[3:]), mountpoint, foreground=True, nothreads=True,
         default_permissions=True)


if __name__ == "__main__":
    sys.exit(main())
