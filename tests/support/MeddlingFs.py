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

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from fusepy import FuseOSError
from MemoryFs import MemoryFs, serve


class MeddlingFs(MemoryFs):
    def __init__(self, mode, args):
        self.mode = mode
        self.name = "/" + args[0]
        self.planted = False
        if mode == "plant":
            super().__init__(root_mode=0o1777)
            self.nodes["/"]["uid"] = 0
            self.target, self.owner = args[1], int(args[2])
        else:
            super().__init__()
            self.nodes["/"]["uid"] = 0
            self.nodes[self.name] = self.new(stat.S_IFREG | 0o644, 0, os.fsencode(args[1]))
            self.nodes["/enlace"] = self.new(stat.S_IFLNK | 0o777, 0, os.fsencode(args[0]))

    def names(self, path, node):
        # The file of refuse-writes says it has two names, so that it is rewritten in place.
        if self.mode == "refuse-writes" and path == self.name:
            return 2
        return super().names(path, node)

    def create(self, path, mode, fi=None):
        if self.mode == "plant" and path == self.name and not self.planted:
            self.planted = True
            self.nodes[path] = self.new(stat.S_IFLNK | 0o777, self.owner, os.fsencode(self.target))
            raise FuseOSError(errno.EEXIST)
        return super().create(path, mode, fi)

    def write(self, path, data, offset, fh):
        if self.mode == "refuse-writes" and path == self.name:
            raise FuseOSError(errno.EIO)
        return super().write(path, data, offset, fh)


def main():
    mountpoint, mode = sys.argv[1:3]
    serve(MeddlingFs(mode, sys.argv[3:]), mountpoint, nothreads=True)


if __name__ == "__main__":
    sys.exit(main())
