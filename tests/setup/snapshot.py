"""Prints the state of a stopped Wine prefix as sorted lines, for diffs:

    snapshot.py <prefix>

  dir  <path under drive_c>
  file <path under drive_c> <size> <md5>
  key  HKLM|HKCU\\<key>
  value HKLM|HKCU\\<key> <name>=<data as the registry file writes it>

The registry comes from the prefix's system.reg and user.reg (Wine writes
them when its server stops); key times are left out, and so is the one value
Wine itself rewrites at every start (the display adapter's driver date).
Every key is listed, also those the file names only as part of a longer one.
"""
import hashlib
import os
import sys


def tree(drive):
    lines = []
    for folder, subfolders, files in os.walk(drive):
        subfolders.sort()
        for name in subfolders:
            path = os.path.join(folder, name)
            if not os.path.islink(path):
                lines.append("dir  %s" % os.path.relpath(path, drive))
        for name in files:
            path = os.path.join(folder, name)
            if os.path.islink(path) or not os.path.isfile(path):
                continue
            with open(path, "rb") as data:
                digest = hashlib.md5(data.read()).hexdigest()
            lines.append("file %s %d %s" % (os.path.relpath(path, drive), os.path.getsize(path), digest))
    return lines


REWRITTEN_AT_START = '"DriverDateData"='


def with_parents(key):
    parts = key.split("\\")
    return ["key  %s" % "\\".join(parts[:n]) for n in range(2, len(parts) + 1)]


def registry(path, root):
    lines = []
    key = None
    pending = ""
    with open(path, encoding="utf-8", errors="surrogateescape") as source:
        for raw in source:
            line = pending + raw.rstrip("\n")
            pending = ""
            if line.endswith("\\") and key is not None and not line.startswith("["):
                pending = line[:-1]  # a value continued on the next line
                continue
            if line.startswith("["):
                name = line[1:line.rindex("]")].replace("\\\\", "\\")
                key = "%s\\%s" % (root, name)
                lines += with_parents(key)
            elif line.startswith(REWRITTEN_AT_START):
                continue
            elif key is not None and line and not line.startswith(("#", ";")):
                lines.append("value %s %s" % (key, line.replace("  ", " ")))
    return lines


def main():
    prefix = sys.argv[1]
    lines = tree(os.path.join(prefix, "drive_c"))
    lines += registry(os.path.join(prefix, "system.reg"), "HKLM")
    lines += registry(os.path.join(prefix, "user.reg"), "HKCU")
    for line in sorted(set(lines)):
        print(line)


if __name__ == "__main__":
    main()
