"""The in-memory file system that the test file systems (HungFs.py, MeddlingFs.py) build on.

MemoryFs is a fusepy Operations whose files and folders live in a dict from path to node
(mode, owner, bytes, time); everything a program does to them works as on a local disk. A test
file system derives from it and changes what its test needs. serve() mounts one in the
foreground and writes "ready" on standard output once the mount answers ("not mounted" after
5 s without), so that the test knows when to start.

    class Slow(MemoryFs): ...
    serve(Slow(), "/tmp/mnt")        # until the process ends or the mount is taken away
"""

import errno
import os
import stat
import threading
import time

from fusepy import FUSE, FuseOSError, Operations


class MemoryFs(Operations):
    use_ns = True

    def __init__(self, root_mode=0o755):
        self.lock = threading.Lock()
        self.nodes = {"/": self.new(stat.S_IFDIR | root_mode)}

    @staticmethod
    def new(mode, owner=None, data=b""):
        return {"mode": mode, "uid": os.getuid() if owner is None else owner, "data": data,
                "time": time.time_ns()}

    def node(self, path):
        found = self.nodes.get(path)
        if found is None:
            raise FuseOSError(errno.ENOENT)
        return found

    def names(self, path, node):
        """The link count getattr gives."""
        return 2 if stat.S_ISDIR(node["mode"]) else 1

    def getattr(self, path, fh=None):
        node = self.node(path)
        return {"st_mode": node["mode"], "st_nlink": self.names(path, node),
                "st_size": len(node["data"]), "st_uid": node["uid"], "st_gid": node["uid"],
                "st_atime": node["time"], "st_mtime": node["time"], "st_ctime": node["time"]}

    def readdir(self, path, fh):
        self.node(path)
        prefix = path.rstrip("/") + "/"
        return [".", ".."] + [p[len(prefix):] for p in list(self.nodes)
                              if p.startswith(prefix) and "/" not in p[len(prefix):] and p != prefix]

    def mkdir(self, path, mode):
        self.nodes[path] = self.new(stat.S_IFDIR | mode)

    def create(self, path, mode, fi=None):
        if path in self.nodes:
            raise FuseOSError(errno.EEXIST)
        self.nodes[path] = self.new(stat.S_IFREG | mode)
        return 0

    def symlink(self, target, source):
        self.nodes[target] = self.new(stat.S_IFLNK | 0o777, data=os.fsencode(source))

    def readlink(self, path):
        return os.fsdecode(self.node(path)["data"])

    def open(self, path, flags):
        self.node(path)
        return 0

    def read(self, path, size, offset, fh):
        return self.node(path)["data"][offset:offset + size]

    def write(self, path, data, offset, fh):
        with self.lock:
            node = self.node(path)
            old = node["data"]
            node["data"] = old[:offset].ljust(offset, b"\0") + data + old[offset + len(data):]
        return len(data)

    def truncate(self, path, length, fh=None):
        node = self.node(path)
        node["data"] = node["data"][:length].ljust(length, b"\0")

    def chmod(self, path, mode):
        node = self.node(path)
        node["mode"] = stat.S_IFMT(node["mode"]) | mode

    def chown(self, path, uid, gid):
        self.node(path)

    def utimens(self, path, times=None):
        self.node(path)["time"] = time.time_ns()

    def rename(self, old, new):
        self.node(old)
        for p in [p for p in list(self.nodes) if p == old or p.startswith(old + "/")]:
            self.nodes[new + p[len(old):]] = self.nodes.pop(p)

    def unlink(self, path):
        self.node(path)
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


def serve(operations, mountpoint, nothreads=False):
    def announce():
        # The mount answers once a stat of its root gives another device than its folder had.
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
    FUSE(operations, mountpoint, foreground=True, nothreads=nothreads, default_permissions=True)
