#!/usr/bin/env python3
"""Builds the per-machine MSI with wixl from the staged folder.

  build-msi.py --stage DIR --version X.Y[.Z] --icon ICO --actions DLL --out FILE
               [--sign PROGRAM ARG...]

--sign, last, is run on the custom-action DLL and on the finished package.

Two builds of one commit give the same bytes: the files go into the cabinet
with one time (SOURCE_DATE_EPOCH), component and product codes are name-based
UUIDs, and what wixl takes from the clock or makes up (the summary's times
and package code) is set afterwards. The package code is derived from the
package's own bytes, so different packages never share one.
"""
import argparse
import hashlib
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import uuid
from pathlib import Path
from xml.sax.saxutils import quoteattr

HERE = Path(__file__).resolve().parent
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
        result = subprocess.run(
            ["wixl", "-a", "x64", "-o", built.name,
             "-D", "Version=" + version, "-D", "ProductCode=" + product_code(version),
             "-D", "Icon=appicon.ico", "-D", "Actions=actions.dll",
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
            "UPDATE `Property` SET `Value` = 'NOTICE_HOST;NOTICE_PORT;WIX_DOWNGRADE_DETECTED;WIX_UPGRADE_DETECTED'"
            " WHERE `Property` = 'SecureCustomProperties'")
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
