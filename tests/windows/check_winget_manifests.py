#!/usr/bin/python3
"""Checks the winget manifest set in DIST/winget/ against DIST, winget's
manifest schemas and the release's identity. Prints each fault; exit status
1 if any.

    check_winget_manifests.py DIST SCHEMAS IDENTITY (--url URL_BASE | --unpublished)

- each manifest validates against its schema in SCHEMAS (the 1.12.0 JSON
  schemas) and says so in its first line; ManifestVersion is 1.12.0;
- the identifier's first part is the publisher's name in one word; the
  publisher, its addresses and the licence's name are IDENTITY's;
- the installer manifest has the NSIS installer (user scope) and the MSI
  (machine scope), each with silent switches, an InstallLocation switch that
  takes winget's path and a ProductCode; the NSIS installer's status 2 is
  packageInUse;
- each InstallerSha256 is the SHA-256 of the file in DIST its InstallerUrl
  names, which starts with URL_BASE; with --unpublished every manifest says
  first that it is not for publication (and with --url none does);
- the MSI's ProductCode is the one in the package.

Run with Debian's python3 (python3-jsonschema, python3-yaml).
"""
import hashlib
import json
import re
import subprocess
import sys
from pathlib import Path

import jsonschema
import yaml

dist, schemas, identity_file = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3])
unpublished = sys.argv[4] == "--unpublished"
url_base = None if unpublished else sys.argv[5]
VERSION = "1.12.0"
faults = []
fault = faults.append

identity = dict(l.split("=", 1) for l in identity_file.read_text(encoding="utf-8").splitlines()
                if re.match(r"[A-Z_]+=", l))
one_word = lambda text: re.sub(r"[^a-z0-9]", "", text.lower())

manifests = {}
for path in sorted((dist / "winget").rglob("*.yaml")):
    text = path.read_text(encoding="utf-8")
    data = yaml.safe_load(text)
    kind = data.get("ManifestType")
    if kind not in ("version", "installer", "defaultLocale"):
        fault("%s: ManifestType %r" % (path.name, kind))
        continue
    if kind in manifests:
        fault("two %s manifests" % kind)
    manifests[kind] = data
    schema_file = schemas / ("manifest.%s.%s.json" % (kind, VERSION))
    validator = jsonschema.Draft7Validator(json.loads(schema_file.read_text(encoding="utf-8")))
    for error in sorted(validator.iter_errors(data), key=str):
        fault("%s: %s: %s" % (path.name, "/".join(map(str, error.absolute_path)) or "(top)",
                              error.message))
    lines = [l for l in text.splitlines() if l.startswith("# yaml-language-server:")]
    if not lines or not lines[0].endswith("winget-manifest.%s.%s.schema.json" % (kind, VERSION)):
        fault("%s: no %s schema line" % (path.name, VERSION))
    if data.get("ManifestVersion") != VERSION:
        fault("%s: ManifestVersion %r" % (path.name, data.get("ManifestVersion")))
    marked = text.startswith("# NOT FOR PUBLICATION")
    if marked != unpublished:
        fault("%s: %s" % (path.name, "does not say it is not for publication" if unpublished
                          else "says it is not for publication"))
    # winget reads versions as text: 1.0 must not become the number 1.
    if not isinstance(data.get("PackageVersion"), str):
        fault("%s: PackageVersion is not text" % path.name)
for kind in ("version", "installer", "defaultLocale"):
    if kind not in manifests:
        fault("no %s manifest" % kind)
if len({(m.get("PackageIdentifier"), m.get("PackageVersion")) for m in manifests.values()}) != 1:
    fault("the manifests name different packages or versions")

locale = manifests.get("defaultLocale") or {}
if "version" in manifests and manifests["version"].get("DefaultLocale") != locale.get("PackageLocale"):
    fault("DefaultLocale is not the defaultLocale manifest's PackageLocale")
identifier = str(locale.get("PackageIdentifier", ""))
if one_word(identifier.split(".")[0]) != one_word(identity["PUBLISHER"]):
    fault("the identifier %r does not start with the publisher %r" % (identifier, identity["PUBLISHER"]))
for key, expected in (("Publisher", "PUBLISHER"), ("PublisherUrl", "HOMEPAGE"),
                      ("PublisherSupportUrl", "SUPPORT_URL"), ("PackageUrl", "HOMEPAGE"),
                      ("License", "LICENSE_NAME"), ("LicenseUrl", "LICENSE_URL")):
    if locale.get(key) != identity[expected]:
        fault("defaultLocale: %s %r, the release's %s is %r" % (key, locale.get(key), expected,
                                                                 identity[expected]))
if not locale.get("Description"):
    fault("defaultLocale: no Description")

expected = {"nullsoft": ("user", "/D=<INSTALLPATH>"), "msi": ("machine", 'INSTALLDIR="<INSTALLPATH>"')}
for installer in (manifests.get("installer") or {}).get("Installers") or []:
    kind = installer.get("InstallerType")
    scope, location = expected.pop(kind, (None, None))
    if scope is None:
        fault("an unexpected installer %r" % kind)
        continue
    if not installer.get("ProductCode"):
        fault("%s: no ProductCode" % kind)
    if installer.get("Scope") != scope:
        fault("%s: Scope %r, expected %r" % (kind, installer.get("Scope"), scope))
    switches = installer.get("InstallerSwitches") or {}
    if not switches.get("Silent") or not switches.get("SilentWithProgress"):
        fault("%s: no silent switches" % kind)
    if switches.get("InstallLocation") != location:
        fault("%s: InstallLocation %r, expected %r" % (kind, switches.get("InstallLocation"), location))
    for entry in installer.get("AppsAndFeaturesEntries") or []:
        if entry.get("Publisher") != identity["PUBLISHER"]:
            fault("%s: the Apps & features entry's Publisher %r" % (kind, entry.get("Publisher")))
    if kind == "nullsoft":
        codes = {c.get("InstallerReturnCode"): c.get("ReturnResponse")
                 for c in installer.get("ExpectedReturnCodes") or []}
        if codes.get(2) != "packageInUse":
            fault("nullsoft: status 2 (a program is running) is %r, not packageInUse" % codes.get(2))
    url = str(installer.get("InstallerUrl", ""))
    if url_base is not None and not url.startswith(url_base):
        fault("%s: InstallerUrl %s is not under %s" % (kind, url, url_base))
    file = dist / url.rsplit("/", 1)[-1]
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
