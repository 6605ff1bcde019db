#!/usr/bin/env python3
"""Reads an MSI's tables (msiinfo export) and checks the Windows Installer
validation rules the package can break, and the facts it must carry. Prints
each fault; exit status 1 if any.

    check_msi_tables.py MSI IDENTITY FILE_VERSION

ICE03   every file, folder and shortcut name is a valid short name, or a
        valid short name, '|' and the long name; short names are unique in
        their folder
ICE43   a component with a non-advertised shortcut keeps its key path in the
        registry, in an entry of its own under HKCU or HKMU
ICE57   no component mixes per-user and per-machine data; one with data that
        is either (HKMU, the Start menu) has a key path that is either too
ICE68   no immediate custom action has the no-impersonate bit
versions  vokra-notice.exe and vokra-notice-send.exe carry FILE_VERSION in
        File.Version (an empty one makes them unversioned files)
support   Manufacturer, ARPURLINFOABOUT, ARPHELPLINK and ARPCONTACT are
        IDENTITY's publisher, home page, support page and address;
        ARPCOMMENTS is set
folder  INSTALLDIR is read back (AppSearch) from the registry value the
        package writes it to
"""
import re
import subprocess
import sys

msi, identity_file, file_version = sys.argv[1:4]
faults = []
fault = faults.append


def table(name):
    result = subprocess.run(["msiinfo", "export", msi, name], capture_output=True, text=True)
    if result.returncode != 0:
        return []
    lines = result.stdout.replace("\r", "").split("\n")
    columns = lines[0].split("\t")
    return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]


identity = dict(l.split("=", 1) for l in open(identity_file, encoding="utf-8").read().splitlines()
                if re.match(r"[A-Z_]+=", l))
properties = {p["Property"]: p["Value"] for p in table("Property")}
components = {c["Component"]: c for c in table("Component")}
registry = {r["Registry"]: r for r in table("Registry")}
files, folders, shortcuts = table("File"), table("Directory"), table("Shortcut")
features = {f["Feature"] for f in table("Feature")}

# --- ICE03 ---------------------------------------------------------------
SHORT_CHAR = r'[^\\/?|><:*"+,;=\[\] .]'
SHORT = re.compile(r"%s{1,8}(\.%s{1,3})?" % (SHORT_CHAR, SHORT_CHAR))
LONG = re.compile(r'[^\\/?|><:*"]+')
short_in_folder = {}


def check_name(what, name, folder):
    short, bar, long = name.partition("|")
    if not SHORT.fullmatch(short) or (bar and not LONG.fullmatch(long)):
        fault("ICE03: %s %r has no valid short name" % (what, name))
        return
    seen = short_in_folder.setdefault(folder, {})
    if short.upper() in seen:
        fault("ICE03: %s %r has the short name of %r" % (what, name, seen[short.upper()]))
    seen[short.upper()] = name


for f in files:
    check_name("file", f["FileName"], components[f["Component_"]]["Directory_"])
for d in folders:
    if d["Directory_Parent"] and d["DefaultDir"] != ".":
        for part in d["DefaultDir"].split(":"):  # target:source
            check_name("folder", part, d["Directory_Parent"] + ":" + str(part == d["DefaultDir"]))
for s in shortcuts:
    check_name("shortcut", s["Name"], s["Directory_"])

# --- ICE43, ICE57 ----------------------------------------------------------
# Where data lands: 'user', 'machine', or 'either' (decided by ALLUSERS).
ROOTS = {"0": "machine", "1": "user", "2": "machine", "3": "machine", "-1": "either"}
USER_FOLDERS = {"AppDataFolder", "LocalAppDataFolder", "PersonalFolder", "FavoritesFolder",
                "NetHoodFolder", "PrintHoodFolder", "RecentFolder", "SendToFolder", "MyPicturesFolder"}
EITHER_FOLDERS = {"ProgramMenuFolder", "StartMenuFolder", "StartupFolder", "DesktopFolder",
                  "TemplateFolder", "AdminToolsFolder"}
parents = {d["Directory"]: d["Directory_Parent"] for d in folders}


def folder_kind(folder):
    for _ in range(64):  # a folder chain is never that deep
        if folder in USER_FOLDERS:
            return "user"
        if folder in EITHER_FOLDERS:
            return "either"
        if not parents.get(folder):
            return "machine"
        folder = parents[folder]
    return "machine"


data = {name: set() for name in components}
for r in registry.values():
    data[r["Component_"]].add(ROOTS.get(r["Root"], "machine"))
for f in files:
    data[f["Component_"]].add(folder_kind(components[f["Component_"]]["Directory_"]))
for s in shortcuts:
    if s["Target"] not in features:  # non-advertised
        data[s["Component_"]].add(folder_kind(s["Directory_"]))

per_machine = properties.get("ALLUSERS") == "1"
for name, component in components.items():
    attributes, key = int(component["Attributes"] or 0), component["KeyPath"]
    if attributes & 4:  # the key path is a Registry row
        key_kind = ROOTS.get(registry[key]["Root"], "machine") if key in registry else None
    elif key:
        key_kind = folder_kind(component["Directory_"])
    else:
        key_kind = folder_kind(component["Directory_"])  # the folder itself
    kinds = data[name]
    if "user" in kinds and "machine" in kinds:
        fault("ICE57: component %s has both per-user and per-machine data" % name)
    elif "either" in kinds and key_kind == "machine":
        fault("ICE57: component %s has data that is per-user or per-machine and a per-machine key path" % name)
    elif "user" in kinds and key_kind == "either":
        fault("ICE57: component %s has per-user data and a key path that can be either" % name)

    if any(s["Component_"] == name and s["Target"] not in features for s in shortcuts):
        entry = registry.get(key) if attributes & 4 else None
        if entry is None:
            fault("ICE43: component %s has a shortcut and no registry key path" % name)
        elif entry["Component_"] != name:
            fault("ICE43: component %s's key path %s belongs to %s" % (name, key, entry["Component_"]))
        elif entry["Root"] not in ("1", "-1"):
            fault("ICE43: component %s has a shortcut and its key path's root is %s, not HKCU or HKMU"
                  % (name, entry["Root"]))
        elif per_machine and entry["Root"] != "-1":
            fault("ICE43: the per-machine shortcut's component %s keeps its key path under HKCU:"
                  " only the first user would get it" % name)

# --- ICE68 ---------------------------------------------------------------
for action in table("CustomAction"):
    kind = int(action["Type"])
    if not kind & 0x400 and kind & 0x800:
        fault("ICE68: immediate action %s has the no-impersonate bit (type %d)" % (action["Action"], kind))

# --- File versions -------------------------------------------------------
for program in ("vokra-notice.exe", "vokra-notice-send.exe"):
    rows = [f for f in files if f["FileName"].split("|")[-1] == program]
    if len(rows) != 1:
        fault("versions: %d rows for %s" % (len(rows), program))
    elif rows[0]["Version"] != file_version:
        fault("versions: %s has File.Version %r, its VERSIONINFO says %s"
              % (program, rows[0]["Version"], file_version))

# --- Support links -------------------------------------------------------
for prop, expected in (("Manufacturer", identity["PUBLISHER"]), ("ARPURLINFOABOUT", identity["HOMEPAGE"]),
                       ("ARPHELPLINK", identity["SUPPORT_URL"]), ("ARPCONTACT", identity["SUPPORT_EMAIL"])):
    if properties.get(prop) != expected:
        fault("support: %s is %r, not %r" % (prop, properties.get(prop), expected))
if not properties.get("ARPCOMMENTS"):
    fault("support: ARPCOMMENTS is not set")

# --- The chosen folder ---------------------------------------------------
locators = {l["Signature_"]: l for l in table("RegLocator")}
searches = [a for a in table("AppSearch") if a["Property"] == "INSTALLDIR"]
written = {(r["Key"], r["Name"]) for r in registry.values()
           if r["Value"] == "[INSTALLDIR]" and r["Root"] in ("2", "-1")}
if not searches or searches[0]["Signature_"] not in locators:
    fault("folder: INSTALLDIR is not read back from the registry")
else:
    locator = locators[searches[0]["Signature_"]]
    if locator["Root"] != "2" or (locator["Key"], locator["Name"]) not in written:
        fault("folder: INSTALLDIR is read from %s, where the package does not write it" % locator)

for f in faults:
    print("FAIL: " + f)
sys.exit(1 if faults else 0)
