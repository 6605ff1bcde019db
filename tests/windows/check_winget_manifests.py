#!/usr/bin/env python3
"""Checks the winget manifest set in DIST/winget/ against DIST: each manifest
has the fields winget requires for its type (schema 1.6), the installer
manifest has the NSIS installer (user scope) and the MSI (machine scope),
each with silent switches and a ProductCode, and each InstallerSha256 is the
SHA-256 of the file in DIST its InstallerUrl names. The MSI's ProductCode is
the one in the package. Prints each fault; exit status 1 if any.

    check_winget_manifests.py DIST
"""
import hashlib
import re
import subprocess
import sys
from pathlib import Path

import yaml

dist = Path(sys.argv[1])
faults = []
fault = faults.append

REQUIRED = {
    "version": ["PackageIdentifier", "PackageVersion", "DefaultLocale", "ManifestType", "ManifestVersion"],
    "installer": ["PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"],
    "defaultLocale": ["PackageIdentifier", "PackageVersion", "PackageLocale", "Publisher", "PackageName",
                      "License", "ShortDescription", "ManifestType", "ManifestVersion"],
}

manifests = {}
for path in sorted((dist / "winget").rglob("*.yaml")):
    text = path.read_text(encoding="utf-8")
    data = yaml.safe_load(text)
    kind = data.get("ManifestType")
    if kind not in REQUIRED:
        fault("%s: ManifestType %r" % (path.name, kind))
        continue
    if kind in manifests:
        fault("two %s manifests" % kind)
    manifests[kind] = data
    if "winget-manifest.%s.1.6.0.schema.json" % kind not in text.splitlines()[0]:
        fault("%s: no 1.6.0 schema line" % path.name)
    for key in REQUIRED[kind]:
        if data.get(key) in (None, "", []):
            fault("%s: no %s" % (path.name, key))
    if data.get("ManifestVersion") != "1.6.0":
        fault("%s: ManifestVersion %r" % (path.name, data.get("ManifestVersion")))
    # winget reads versions as text: 1.0 must not become the number 1.
    if not isinstance(data.get("PackageVersion"), str):
        fault("%s: PackageVersion is not text" % path.name)
for kind in REQUIRED:
    if kind not in manifests:
        fault("no %s manifest" % kind)
if len({(m.get("PackageIdentifier"), m.get("PackageVersion")) for m in manifests.values()}) != 1:
    fault("the manifests name different packages or versions")
if "version" in manifests and "defaultLocale" in manifests \
        and manifests["version"]["DefaultLocale"] != manifests["defaultLocale"]["PackageLocale"]:
    fault("DefaultLocale is not the defaultLocale manifest's PackageLocale")

expected = {"nullsoft": "user", "msi": "machine"}
for installer in (manifests.get("installer") or {}).get("Installers") or []:
    kind = installer.get("InstallerType")
    scope = expected.pop(kind, None)
    if scope is None:
        fault("an unexpected installer %r" % kind)
        continue
    for key in ("Architecture", "InstallerUrl", "InstallerSha256", "Scope", "ProductCode"):
        if not installer.get(key):
            fault("%s: no %s" % (kind, key))
    if installer.get("Scope") != scope:
        fault("%s: Scope %r, expected %r" % (kind, installer.get("Scope"), scope))
    switches = installer.get("InstallerSwitches") or {}
    if not switches.get("Silent") or not switches.get("SilentWithProgress"):
        fault("%s: no silent switches" % kind)
    if not re.fullmatch(r"[0-9A-F]{64}", str(installer.get("InstallerSha256"))):
        fault("%s: InstallerSha256 is not 64 hex digits in capitals" % kind)
    file = dist / str(installer.get("InstallerUrl", "")).rsplit("/", 1)[-1]
    if not file.is_file():
        fault("%s: %s is not in %s" % (kind, file.name, dist))
        continue
    digest = hashlib.sha256(file.read_bytes()).hexdigest().upper()
    if digest != installer.get("InstallerSha256"):
        fault("%s: InstallerSha256 does not match %s" % (kind, file.name))
    if kind == "msi":
        table = subprocess.run(["msiinfo", "export", str(file), "Property"], capture_output=True,
                               text=True).stdout
        code = dict(l.rstrip("\r").split("\t", 1) for l in table.splitlines() if "\t" in l).get("ProductCode")
        if installer.get("ProductCode") != code:
            fault("msi: ProductCode %r, the package's is %r" % (installer.get("ProductCode"), code))
for kind in expected:
    fault("no %s installer" % kind)

for f in faults:
    print("FAIL: " + f)
sys.exit(1 if faults else 0)
