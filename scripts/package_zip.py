"""Writes kvhal-<version>.zip from the file list tools/setup/files.txt.

    package_zip.py <source root> <windows build folder> <output folder>

Every entry gets the same date and attributes and the files go in the list's
order, so the zip depends only on the files' contents. Text files end their
lines in CR LF, as the system they are for reads them.
"""
import os
import re
import sys
import zipfile

# 1 January 2000, 00:00: a date a DOS time stamp can hold.
ENTRY_DATE = (2000, 1, 1, 0, 0, 0)
ARCHIVE_ATTRIBUTE = 0x20
TEXT_SUFFIXES = (".INF", ".TXT", ".H", ".IDL")


def version(root):
    with open(os.path.join(root, "include", "kvhal_version.h"), encoding="ascii") as header:
        found = re.search(r'#define KVHAL_VERSION_TEXT "([^"]+)"', header.read())
    if not found:
        sys.exit("package: include/kvhal_version.h has no KVHAL_VERSION_TEXT")
    return found.group(1)


def package_files(root):
    """(name, source folder) of each line of files.txt, in its order."""
    files = []
    with open(os.path.join(root, "tools", "setup", "files.txt"), encoding="ascii") as listing:
        for line in listing:
            if line.startswith("#") or not line.strip():
                continue
            name, _destination, source, _description = line.rstrip("\n").split("|", 3)
            files.append((name, source))
    return files


def contents(path, name):
    with open(path, "rb") as source:
        data = source.read()
    if name.upper().endswith(TEXT_SUFFIXES):
        data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    return data


def main():
    root, build, out = sys.argv[1:4]
    folders = {"build": build, "include": os.path.join(root, "include")}
    target = os.path.join(out, "kvhal-%s.zip" % version(root))
    partial = target + ".partial"
    with zipfile.ZipFile(partial, "w") as archive:
        for name, source in package_files(root):
            path = os.path.join(folders[source], name)
            if not os.path.isfile(path):
                os.remove(partial)
                sys.exit("package: %s is missing (from %s)" % (name, folders[source]))
            entry = zipfile.ZipInfo(name, ENTRY_DATE)
            entry.create_system = 0  # MS-DOS attributes
            entry.external_attr = ARCHIVE_ATTRIBUTE
            entry.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(entry, contents(path, name), compresslevel=9)
    os.replace(partial, target)
    print(target)


if __name__ == "__main__":
    main()
