#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk) says, one "key value" line each:
target (the local path it points to), working_dir, icon, relative_path,
arguments, name (those it holds).

    lnk_fields.py FILE.lnk
"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
if data[:4] != b"\x4c\x00\x00\x00":
    sys.exit("not a shortcut: " + sys.argv[1])
flags = struct.unpack_from("<I", data, 20)[0]
at = 76
if flags & 0x1:  # HasLinkTargetIDList
    at += 2 + struct.unpack_from("<H", data, at)[0]
if flags & 0x2:  # HasLinkInfo
    size, _, info_flags, _, base_path = struct.unpack_from("<5I", data, at)
    if info_flags & 0x1:  # VolumeIDAndLocalBasePath
        end = data.index(b"\0", at + base_path)
        print("target", data[at + base_path:end].decode("cp1252"))
    at += size
unicode = bool(flags & 0x80)
for bit, key in ((0x4, "name"), (0x8, "relative_path"), (0x10, "working_dir"),
                 (0x20, "arguments"), (0x40, "icon")):
    if not flags & bit:
        continue
    count = struct.unpack_from("<H", data, at)[0]
    at += 2
    size = count * 2 if unicode else count
    text = data[at:at + size].decode("utf-16-le" if unicode else "cp1252")
    at += size
    print(key, text.rstrip("\0"))
