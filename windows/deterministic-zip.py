#!/usr/bin/env python3
"""Zips a folder so that the same files always give the same bytes.

  deterministic-zip.py FOLDER OUT.zip [GIT_CHECKOUT]

Entries are sorted by name and carry nothing of the machine that made them:
one time for all, fixed permissions, no owner, no extra time fields. The
time is SOURCE_DATE_EPOCH, or else the last commit's in GIT_CHECKOUT, or else,
in a source tarball without history, the time of its CMakeLists.txt (which
git archive sets to the commit's).
"""

import os
import subprocess
import sys
import time
import zipfile

# The oldest time a zip entry can hold.
ZIP_EPOCH = 315532800  # 1980-01-01 00:00:00 UTC


def source_date_epoch(checkout):
    value = os.environ.get("SOURCE_DATE_EPOCH")
    if not value and checkout:
        result = subprocess.run(["git", "-C", checkout, "log", "-1", "--format=%ct"],
                                capture_output=True, text=True)
        value = result.stdout.strip() if result.returncode == 0 else ""
    if not value and checkout:
        value = int(os.stat(os.path.join(checkout, "CMakeLists.txt")).st_mtime)
    if not value:
        sys.exit("deterministic-zip.py: set SOURCE_DATE_EPOCH")
    return max(int(value), ZIP_EPOCH)


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    folder, out = sys.argv[1], sys.argv[2]
    stamp = time.gmtime(source_date_epoch(sys.argv[3] if len(sys.argv) == 4 else None))[:6]

    names = []
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            names.append((os.path.relpath(path, folder).replace(os.sep, "/"), path))
    partial = out + ".partial"
    with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, path in sorted(names):
            is_dir = os.path.isdir(path)
            entry = zipfile.ZipInfo(name + "/" if is_dir else name, date_time=stamp)
            entry.create_system = 3  # Unix, so that the mode below is read
            entry.external_attr = ((0o40755 if is_dir else 0o100644) << 16) | (0x10 if is_dir else 0)
            if is_dir:
                archive.writestr(entry, b"")
            else:
                entry.compress_type = zipfile.ZIP_DEFLATED
                with open(path, "rb") as f:
                    archive.writestr(entry, f.read(), compresslevel=9)
    os.replace(partial, out)


if __name__ == "__main__":
    main()
