#!/usr/bin/env python3
"""Builds the per-machine MSI with wixl from the staged folder.

  build-msi.py --stage DIR --version X.Y[.Z] --icon ICO --actions DLL --out FILE
               [--sign PROGRAM ARG...]

--sign, last, is run on the custom-action DLL and on the finished package.

The publisher and its addresses come from release/identity. What wixl does
not write is set in the tables afterwards: a short name beside every long
one, the programs' file versions (from their VERSIONINFO) and the HKMU root.

Two builds of one commit give the same bytes: the files go into the cabinet
with one time (SOURCE_DATE_EPOCH), component and product codes are name-based
UUIDs, and what wixl takes from the clock or makes up (the summary's times
and package code) is set afterwards. The package code is derived from the
package's own bytes, so different packages never share one.
"""
import argparse
import hashlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import uuid
from pathlib import Path
from xml.sax.saxutils import quoteattr

HERE = Path(__file__).resolve().parent
IDENTITY = HERE.parent.parent / "release" / "identity"
# The namespace of every name-based UUID here: the product's UpgradeCode,
# which never changes (vokra-notice.wxs).
NAMESPACE = uuid.UUID("7A5E1F0C-3B8D-4C62-9E47-2D1B6F8A9C30")


def guid(name):
    return "{%s}" % str(uuid.uuid5(NAMESPACE, name)).upper()


def product_code(version):
    return guid("ProductCode " + version)


def msi_version(version):
    parts = version.split(".")
    if not 1 <= len(parts) <= 3 or not all(p.isdigit() for p in parts):
        sys.exit("build-msi.py: version %r is not X.Y.Z" % version)
    return ".".join((parts + ["0", "0"])[:3])


def identifier(prefix, relative):
    # Ids are letters, digits, '_' and '.'; a hash keeps them unique and short.
    return "%s_%s" % (prefix, uuid.uuid5(NAMESPACE, relative).hex[:20])


def files_fragment(stage):
    """files.wxs: every staged file, one component each, keyed by its path,
    so a file keeps its component code from version to version."""
    lines = ['<?xml version="1.0" encoding="utf-8"?>',
             '<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">', '  <Fragment>']
    components = []

    def directory(path, indent):
        for entry in sorted(path.iterdir(), key=lambda p: p.name):
            relative = entry.relative_to(stage).as_posix()
            if entry.is_dir():
                lines.append('%s<Directory Id="%s" Name=%s>' % (indent, identifier("dir", relative),
                                                                quoteattr(entry.name)))
                directory(entry, indent + "  ")
                lines.append("%s</Directory>" % indent)
                continue
            # The example ships beside the programs under a name the program
            # never reads: the settings live in %ProgramData%.
            name = "notice.example.ini" if relative == "notice.ini" else entry.name
            component = identifier("cmp", relative)
            components.append(component)
            lines.append('%s<Component Id="%s" Guid="%s" Win64="yes">' % (indent, component,
                                                                         guid("component " + relative)))
            lines.append('%s  <File Id="%s" Name=%s Source=%s KeyPath="yes"/>' % (
                indent, identifier("file", relative), quoteattr(name), quoteattr(entry.relative_to(stage.parent).as_posix())))
            lines.append("%s</Component>" % indent)

    lines.append('    <DirectoryRef Id="INSTALLDIR">')
    directory(stage, "      ")
    lines.append("    </DirectoryRef>")
    lines.append('    <ComponentGroup Id="StagedFiles">')
    lines += ['      <ComponentRef Id="%s"/>' % c for c in components]
    lines += ["    </ComponentGroup>", "  </Fragment>", "</Wix>", ""]
    return "\n".join(lines)


def identity():
    """release/identity's KEY=VALUE lines."""
    values = {}
    for line in IDENTITY.read_text(encoding="utf-8").splitlines():
        key, equals, value = line.partition("=")
        if equals and re.fullmatch(r"[A-Z_]+", key):
            values[key] = value
    return values


def pe_version(path):
    """(FileVersion "a.b.c.d", language) from a program's VERSIONINFO, or None."""
    data = path.read_bytes()
    if data[:2] != b"MZ":
        return None
    at = data.find(struct.pack("<I", 0xFEEF04BD))  # VS_FIXEDFILEINFO's signature
    if at < 0:
        return None
    high, low = struct.unpack_from("<II", data, at + 8)
    version = "%d.%d.%d.%d" % (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)
    language = ""
    key = "Translation\0".encode("utf-16-le")
    at = data.find(key, at)
    if at >= 0:
        value = (at + len(key) + 3) & ~3
        language = str(struct.unpack_from("<H", data, value)[0])
    return version, language


# A short name (8.3) is what ICE03 accepts in place of one: at most 8
# characters, a dot and at most 3, none of these.
SHORT_CHAR = r'[^\\?|><:/*"+,;=\[\] .]'
SHORT_NAME = re.compile(r"%s{1,8}(\.%s{1,3})?" % (SHORT_CHAR, SHORT_CHAR))


def short_name(long, taken):
    """An 8.3 name for `long` not in `taken` (upper case), e.g. VOKRAN~1.EXE."""
    base, dot, ext = long.rpartition(".")
    if not base:
        base, ext = long, ""
    clean = lambda text: re.sub(SHORT_CHAR.replace("[^", "[", 1), "", text.upper())
    base, ext = clean(base) or "_", clean(ext)[:3]
    for n in range(1, 1000):
        tail = "~%d" % n
        candidate = base[:8 - len(tail)] + tail + ("." + ext if ext else "")
        if candidate not in taken:
            taken.add(candidate)
            return candidate
    sys.exit("build-msi.py: no short name left for %r" % long)


def table(msi, name):
    """The rows of a table as dicts, through msiinfo export."""
    text = subprocess.run(["msiinfo", "export", str(msi), name], check=True, capture_output=True,
                          text=True).stdout.replace("\r", "")
    lines = text.split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


def long_and_short(msi):
    """UPDATE queries that give every file, folder and shortcut whose name is
    not a valid short name a short one ("SHORT~1|long name"), unique among
    the names in its folder."""
    files, folders, shortcuts = table(msi, "File"), table(msi, "Directory"), table(msi, "Shortcut")
    folder_of = {c["Component"]: c["Directory_"] for c in table(msi, "Component")}
    # (table, key column, key, name column, name, folder)
    names = [("File", "File", f["File"], "FileName", f["FileName"], folder_of[f["Component_"]])
             for f in files]
    names += [("Directory", "Directory", d["Directory"], "DefaultDir", d["DefaultDir"], d["Directory_Parent"])
              for d in folders if d["Directory_Parent"] and d["DefaultDir"] != "."]
    names += [("Shortcut", "Shortcut", s["Shortcut"], "Name", s["Name"], s["Directory_"]) for s in shortcuts]
    taken = {}
    for *_, name, folder in names:
        if SHORT_NAME.fullmatch(name):
            taken.setdefault(folder, set()).add(name.upper())
    queries = []
    for table_name, key_column, key, column, name, folder in sorted(names, key=lambda n: (n[5], n[4])):
        if "|" in name or SHORT_NAME.fullmatch(name):
            continue
        if "'" in name:
            sys.exit("build-msi.py: a quote in the name %r" % name)
        both = "%s|%s" % (short_name(name, taken.setdefault(folder, set())), name)
        queries.append("UPDATE `%s` SET `%s` = '%s' WHERE `%s` = '%s'" % (table_name, column, both, key_column, key))
    return queries


def file_versions(stage):
    """UPDATE queries that give each program its VERSIONINFO's version (and
    drop its hash: Windows Installer compares versioned files by version)."""
    queries = []
    for path in sorted(p for p in stage.rglob("*") if p.is_file()):
        found = pe_version(path)
        if found:
            key = identifier("file", path.relative_to(stage).as_posix())
            queries.append("UPDATE `File` SET `Version` = '%s', `Language` = '%s' WHERE `File` = '%s'"
                           % (found[0], found[1], key))
            queries.append("DELETE FROM `MsiFileHash` WHERE `File_` = '%s'" % key)
    return queries


# wixl and msibuild stamp the summary with the local time: in UTC, it is the
# clock's own seconds, which pin() looks for.
UTC = dict(os.environ, TZ="UTC")


def sql(msi, *queries):
    for query in queries:
        subprocess.run(["msibuild", str(msi), "-q", query], check=True, env=UTC)


def filetime(seconds):
    return struct.pack("<Q", (seconds + 11644473600) * 10_000_000)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--stage", required=True, type=Path)
    parser.add_argument("--version", required=True)
    parser.add_argument("--icon", required=True)
    parser.add_argument("--actions", required=True)
    parser.add_argument("--out", required=True, type=Path)
    parser.add_argument("--sign", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    epoch = os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
        [str(HERE.parent.parent / "build-aux" / "source-date-epoch")], check=True,
        capture_output=True, text=True).stdout
    epoch = int(epoch)
    version = msi_version(args.version)

    with tempfile.TemporaryDirectory() as scratch:
        scratch = Path(scratch)
        # The cabinet stores each file's time: copies with one time.
        stage = scratch / "stage"
        shutil.copytree(args.stage, stage)
        for path in [stage, *stage.rglob("*")]:
            os.utime(path, (epoch, epoch), follow_symlinks=False)
        fragment = scratch / "files.wxs"
        fragment.write_text(files_fragment(stage), encoding="utf-8")
        # wixl takes only paths relative to where it runs.
        shutil.copy(args.icon, scratch / "appicon.ico")
        shutil.copy(args.actions, scratch / "actions.dll")
        if args.sign:
            subprocess.run(args.sign + [str(scratch / "actions.dll")], check=True)
        shutil.copy(HERE / "vokra-notice.wxs", scratch / "vokra-notice.wxs")
        built = scratch / "built.msi"
        publisher = identity()
        result = subprocess.run(
            ["wixl", "-a", "x64", "-o", built.name,
             "-D", "Version=" + version, "-D", "ProductCode=" + product_code(version),
             "-D", "Icon=appicon.ico", "-D", "Actions=actions.dll",
             "-D", "Publisher=" + publisher["PUBLISHER"], "-D", "Homepage=" + publisher["HOMEPAGE"],
             "-D", "SupportUrl=" + publisher["SUPPORT_URL"],
             "-D", "SupportEmail=" + publisher["SUPPORT_EMAIL"],
             "vokra-notice.wxs", fragment.name],
            cwd=scratch, capture_output=True, text=True, env=UTC)
        if result.returncode != 0:
            sys.stderr.write(result.stdout + result.stderr)
            sys.exit(result.returncode)
        sql(built,
            # After InstallInitialize: the old product's removal is part of
            # this installation's transaction.
            "UPDATE `InstallExecuteSequence` SET `Sequence` = 1501 WHERE `Action` = 'RemoveExistingProducts'",
            # Passed on to the elevated part of the installation.
            "UPDATE `Property` SET `Value` = 'CHOSEN_INSTALLDIR;INSTALLDIR;NOTICE_HOST;NOTICE_PORT;"
            "WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED' WHERE `Property` = 'SecureCustomProperties'",
            # wixl writes HKMU as 4; Windows Installer's HKMU is -1.
            "UPDATE `Registry` SET `Root` = -1 WHERE `Root` = 4",
            *long_and_short(built), *file_versions(stage))
        pinned = pin(built, epoch)
        out = args.out
        out.parent.mkdir(parents=True, exist_ok=True)
        partial = out.with_name(out.name + ".part")
        partial.write_bytes(pinned)
        if args.sign:
            subprocess.run(args.sign + [str(partial)], check=True)
        partial.replace(out)


def pin(msi, epoch):
    """The package's bytes with the summary's times set to `epoch` and its
    package code derived from everything else."""
    info = subprocess.run(["msiinfo", "suminfo", str(msi)], check=True, capture_output=True,
                          text=True).stdout
    code = next(l.split(": ", 1)[1].strip() for l in info.splitlines()
                if l.startswith("Revision number")).encode()
    data = bytearray(Path(msi).read_bytes())
    if data.count(code) != 1:
        sys.exit("build-msi.py: the package code is not found once in the package")
    # wixl stamps both times from its clock, to the second: find each second
    # of the last ten minutes, by the FILETIME's upper six bytes (the lower
    # two are parts of a second).
    written = int(Path(msi).stat().st_mtime)
    pinned = 0
    for second in range(written - 600, written + 2):
        upper = filetime(second)[2:]
        at = data.find(upper)
        while at >= 2:
            data[at - 2:at + 6] = filetime(epoch)
            pinned += 1
            at = data.find(upper, at + 6)
    if pinned != 2:
        sys.exit("build-msi.py: expected the summary's two times, found %d" % pinned)
    at = data.index(code)
    data[at:at + len(code)] = b"{00000000-0000-0000-0000-000000000000}"
    derived = guid("PackageCode " + hashlib.sha256(data).hexdigest()).encode()
    data[at:at + len(code)] = derived
    return bytes(data)


if __name__ == "__main__":
    main()
