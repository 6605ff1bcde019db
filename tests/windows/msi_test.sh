#!/usr/bin/env bash
# The per-machine MSI under wine, run as administrators run it: msiexec.
#
#   msi_test.sh CASE BUILD_DIR
#
# install    silent install with NOTICE_HOST/NOTICE_PORT: the files, the Start-
#            menu entry (target, working directory, icon), the Apps & features
#            entry, notice.ini; the program started from the entry loads it and
#            sends a notice to a listener here; the uninstall leaves notice.ini
#            and nothing else
# kept       without the properties an administrator's notice.ini is kept, and
#            none is made where there was none; the settings folder is given
#            an access list that lets only administrators write (install, repair)
# upgrade    an older build (made here, with a file this version no longer
#            ships) is replaced in one step with no stale file; installing the
#            older one over this one is refused (silently with 1603,
#            interactively with a message) and changes nothing
# refused    a table of property values that are refused: status 1603, by the
#            check before the installation begins, nothing installed, the
#            notice.ini there unchanged
# running    over the running program: silent install and uninstall end with
#            1603 and change nothing; interactively the user is asked to close
#            it: Cancel (1602) changes nothing, closing it and Retry goes on
# chosen     winget's --location through the manifests' InstallLocation
#            switches, with a folder with a space and a non-ASCII letter put
#            in: the older MSI installs there, the upgrade, a repair, the
#            running-program check and the uninstall find it there; the NSIS
#            installer too
#
# Its own wine prefix (BUILD_DIR/wine-prefix-msi): a machine-wide install
# there touches no other test; the display is shared (RESOURCE_LOCK).
set -uo pipefail
case_name=$1
build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
source "$project/tests/e2e/e2e-harness.sh"
source "$project/tests/e2e/xdo-helpers.sh"
start_scratch

msi=$(ls "$build"/vokra-notice-*-x64.msi 2>/dev/null | head -n1)
[ -n "$msi" ] || { echo "FAIL: no MSI in $build"; exit 1; }
export WINEPREFIX=$build/wine-prefix-msi
wine_run() { "$project/windows/wine-run.sh" "$WINEPREFIX" "$@"; }
shots=$build/tests/windows/screenshots
mkdir -p "$shots"
screenshot() { import -window root "$shots/$1.png" 2>/dev/null; }
at_exit+=("wineserver -k 2>/dev/null")

drive=$WINEPREFIX/drive_c
install_dir="$drive/Program Files/Vokra Notice Tool"
settings_dir="$drive/ProgramData/Vokra Notice Tool"
ini="$settings_dir/notice.ini"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

wine_run cmd /c exit 0 >/dev/null 2>&1 || { echo "FAIL: no wine prefix"; exit 1; }
# msiexec ARGS...: runs it, its log in $work/msiexec.log; sets $status. Wine
# hands on only the low 8 bits of the status: 1603 (failed) arrives as 67.
failed=$((1603 & 255))
msiexec() {
    rm -f "$work/msiexec.log"
    wine_run msiexec "$@" /l*v "$log_w" >/dev/null 2>&1
    status=$?
}
# msiexec_full ARGS...: the same through cmd, whose %errorlevel% is the whole
# status (for arguments cmd takes as they are).
printf '@start "" /wait msiexec %%*\r\n@echo msiexec-status=%%errorlevel%%\r\n' > "$drive/msiexec-status.bat"
msiexec_full() {
    rm -f "$work/msiexec.log"
    status=$(wine_run cmd /c 'C:\msiexec-status.bat' "$@" /l*v "$log_w" 2>/dev/null \
             | tr -d '\r' | sed -n 's/^msiexec-status=//p')
}
windows_path() { wine_run winepath -w "$1" 2>/dev/null | tr -d '\r'; }
msi_w=$(windows_path "$msi")
log_w=$(windows_path "$work/msiexec.log")

# identity KEY: the release's publisher and addresses.
identity() { sed -n "s/^$1=//p" "$project/release/identity"; }

# The product's code, as the package says and Windows registers it.
product_code() { msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ProductCode\t//p'; }
code=$(product_code "$msi")
version=$(msiinfo export "$msi" Property | tr -d '\r' | sed -n 's/^ProductVersion\t//p')

# Files the MSI installs: the staged folder, with the example renamed.
expected_files() {
    (cd "$build/windows/stage" && find . -type f | sed 's|^\./||; s|^notice\.ini$|notice.example.ini|' | LC_ALL=C sort)
}
installed_files() {
    (cd "$install_dir" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
}
products() { wine_run reg query "$uninstall_key" 2>/dev/null | tr -d '\r' | grep -o '{[0-9A-F-]*}' | sort; }

# The Start-menu entry. Windows puts a per-machine one in the all-users
# Start menu; wine resolves ProgramMenuFolder to the user's own.
shortcut() {
    local name="Microsoft/Windows/Start Menu/Programs/Vokra Notice Tool.lnk"
    for f in "$drive/ProgramData/$name" "$drive/users/$(id -un)/AppData/Roaming/$name"; do
        [ -f "$f" ] && { echo "$f"; return 0; }
    done
    return 1
}

# clean_machine: nothing of the product in the prefix.
clean_machine() {
    for c in $(products); do
        wine_run reg query "$uninstall_key\\$c" /v DisplayName 2>/dev/null | grep -q 'Vokra Notice Tool' \
            && msiexec /x "$c" /qn
    done
    rm -rf "$install_dir" "$settings_dir"
}

# nothing_installed WHAT: no file, entry or registration of the product.
nothing_installed() {
    [ -e "$install_dir" ] && fail "$1: installed $(installed_files | tr '\n' ' ')"
    shortcut >/dev/null && fail "$1: a Start-menu entry was made"
    [ -z "$(products | grep -F "$code")" ] || fail "$1: the product is registered"
}

# same_installation BEFORE WHAT: the installed files and registered products
# as in the snapshot BEFORE (made by snapshot).
snapshot() { { installed_files; products; shortcut; cat "$ini" 2>/dev/null; } > "$work/$1"; }
same_installation() {
    snapshot after
    cmp -s "$work/$1" "$work/after" || fail "$2 changed the installation: $(diff "$work/$1" "$work/after" | grep '^[<>]' | head -5 | tr '\n' ' ')"
}

# The program, started from the Start-menu entry as a person would.
start_from_shortcut() {
    (exec "$project/windows/wine-run.sh" "$WINEPREFIX" start /unix "$(shortcut)") &
    window=$(wait_window '^Vokra Notice Tool$' 60) || { fail "no window from the Start-menu entry"; return 1; }
    tool=$(xdotool getwindowpid "$window" 2>/dev/null)
}
# wait_box SECONDS: a window of msiexec's (titled by the product, as the
# program's main window is, or by Windows Installer), not the program's.
wait_box() {
    local id
    for _ in $(seq 1 $(($1 * 10))); do
        id=$(xdotool search --onlyvisible --name '^(Vokra Notice Tool|Windows Installer)$' 2>/dev/null \
             | grep -vx "${window:-none}" | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
quit_program() {
    press_in_window "$window" alt+F4
    # Until its process is gone (not wineserver -w: msiexec may be waiting).
    for _ in $(seq 1 150); do
        pgrep -f '[\\/]vokra-notice\.exe' >/dev/null || break
        sleep 0.1
    done
}

# build_older: $work/older.msi ($older_w, ProductCode $older): this build's
# staged files, one more that only it ships ($stale), and the lowest version.
build_older() {
    cp -r "$build/windows/stage" "$work/older-stage"
    stale=locale/xx/LC_MESSAGES/vokra-notice.mo
    mkdir -p "$work/older-stage/$(dirname "$stale")" && echo old > "$work/older-stage/$stale"
    "$project/windows/msi/build-msi.py" --stage "$work/older-stage" --version 0.0.1 \
        --icon "$project/resources/appicon.ico" \
        --actions "$build/windows/msi/vokra-notice-msi-actions.dll" --out "$work/older.msi" \
        || { echo "FAIL: cannot build the older MSI"; exit 1; }
    older=$(product_code "$work/older.msi")
    [ "$older" != "$code" ] || fail "the older build has this one's ProductCode"
    older_w=$(windows_path "$work/older.msi")
}

# refused_first WHAT: the log says the values were refused by the check
# before the installation began (InstallInitialize): no file was copied and
# nothing needs rolling back, also where rollback is turned off or a repair
# or an upgrade would have half run.
refused_first() {
    local actions
    actions=$(tr -d '\r' < "$work/msiexec.log" | sed -n 's/^Action start [0-9:]*: \([A-Za-z.]*\)\.$/\1/p; /^Vokra Notice Tool: NOTICE_/s/.*/(refused)/p')
    grep -qx 'InstallInitialize' <<< "$actions" \
        && fail "$1: the installation began (InstallInitialize) though the values are refused"
    [ "$(grep -m1 -x -B1 '(refused)' <<< "$actions" | head -n1)" = CheckServerSettings ] \
        || fail "$1: not refused by CheckServerSettings"
}

# protected WHAT: the log says the settings folder got its own access list:
# protected from what it would inherit, SYSTEM and administrators all rights,
# users and a file's owner read and execute, no one else. (Wine keeps no
# access list, so the one the setup action set is read from its log.)
protected() {
    local sddl
    sddl=$(tr -d '\r' < "$work/msiexec.log" \
           | sed -n 's/.*Vokra Notice Tool: only administrators may change C:\\ProgramData\\Vokra Notice Tool\\ (\(.*\))$/\1/p' | head -n1)
    [ -n "$sddl" ] || { fail "$1: the settings folder's access list was not set"; return; }
    local aces
    aces=$(grep -o '([^)]*)' <<< "$sddl" | LC_ALL=C sort | tr '\n' ' ')
    [[ $sddl == D:P* ]] || fail "$1: the settings folder inherits rights from ProgramData: $sddl"
    [ "$aces" = "(A;OICI;0x1200a9;;;BU) (A;OICI;0x1200a9;;;S-1-3-4) (A;OICI;FA;;;BA) (A;OICI;FA;;;SY) " ] \
        || fail "$1: the settings folder's access list is $sddl"
}

# A window manager: wine's boxes need one to take the focus.
wm_running() {
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*')
    [ -n "$id" ] && xprop -id "$id" _NET_WM_NAME >/dev/null 2>&1
}
need_display() {
    [ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
    if ! wm_running; then
        openbox --sm-disable >/dev/null 2>&1 &
        pids+=($!)
        for _ in $(seq 1 50); do wm_running && break; sleep 0.1; done
    fi
}

case $case_name in
install)
    need_display
    clean_machine
    python3 "$here/../support/notice_peer.py" 127.0.0.1 "$work/port" "$work/received" 120 &
    pids+=($!)
    wait_for_file "$work/port" 5 || fail "no listener"
    port=$(cat "$work/port")
    msiexec /i "$msi_w" NOTICE_HOST=127.0.0.1 NOTICE_PORT="$port" /qn
    [ "$status" = 0 ] || fail "the silent install ended with status $status"

    [ "$(installed_files)" = "$(expected_files)" ] \
        || fail "installed files differ: $(diff <(expected_files) <(installed_files) | grep '^[<>]' | tr '\n' ' ')"
    printf '[Server]\r\nhost=127.0.0.1\r\nport=%s\r\n' "$port" > "$work/expected.ini"
    cmp -s "$ini" "$work/expected.ini" || fail "notice.ini is '$(cat -A "$ini" 2>/dev/null)'"

    if link=$(shortcut); then
        python3 "$here/lnk_fields.py" "$link" > "$work/lnk"
        sed 's/^/    shortcut: /' "$work/lnk"
        grep -qxF 'target C:\Program Files\Vokra Notice Tool\vokra-notice.exe' "$work/lnk" || fail "the entry's target"
        grep -qiE '^working_dir C:\\ProgramData\\Vokra Notice Tool\\?$' "$work/lnk" || fail "the entry's working directory"
        grep -qE '^icon .*\.ico$' "$work/lnk" || fail "the entry has no icon"
    else
        fail "no Start-menu entry"
    fi

    wine_run reg query "$uninstall_key\\$code" 2>/dev/null | tr -d '\r' > "$work/entry"
    for pair in "DisplayName=Vokra Notice Tool" "DisplayVersion=$version" "Publisher=$(identity PUBLISHER)" \
                "URLInfoAbout=$(identity HOMEPAGE)" "HelpLink=$(identity SUPPORT_URL)" \
                "Contact=$(identity SUPPORT_EMAIL)" \
                'DisplayIcon=C:\Program Files\Vokra Notice Tool\vokra-notice.exe,0' \
                'InstallLocation=C:\Program Files\Vokra Notice Tool\'; do
        grep -qE "^ +${pair%%=*} +REG_[A-Z_]+ +$(sed 's/[.\\$]/\\&/g' <<< "${pair#*=}")$" "$work/entry" \
            || fail "the Apps & features entry's ${pair%%=*} is not '${pair#*=}'"
    done
    # Apps & features takes an MSI product's icon from its registration.
    squished=$(python3 -c 'import sys; p=sys.argv[1].strip("{}").split("-"); r=lambda s: s[::-1]; sw=lambda s: "".join(s[i+1]+s[i] for i in range(0,len(s),2)); print(r(p[0])+r(p[1])+r(p[2])+sw(p[3])+sw(p[4]))' "$code")
    wine_run reg query "HKLM\\Software\\Classes\\Installer\\Products\\$squished" /v ProductIcon 2>/dev/null \
        | grep -q 'appicon\.ico' || fail "no product icon registered"

    # From the entry, the program reads that notice.ini and sends there.
    if start_from_shortcut; then
        press_in_window "$window" H e l l o
        sleep 0.3
        press_in_window "$window" alt+s
        if box=$(wait_window '^Info$' 20); then
            screenshot msi-info
            press_in_window "$box" Return
        else
            fail "no Info box after Send"
            screenshot msi-no-info
        fi
        wait_for_file "$work/received" 10
        [ "$(cat "$work/received" 2>/dev/null)" = "0a000b0048656c6c6f00" ] \
            || fail "the listener received '$(cat "$work/received" 2>/dev/null)'"
        quit_program
    fi

    msiexec /x "$msi_w" /qn
    [ "$status" = 0 ] || fail "the uninstall ended with status $status"
    [ -e "$install_dir" ] && fail "left in Program Files: $(installed_files | tr '\n' ' ')"
    shortcut >/dev/null && fail "the Start-menu entry is left"
    wine_run reg query "$uninstall_key\\$code" >/dev/null 2>&1 && fail "still in Apps & features"
    left=$(cd "$settings_dir" 2>/dev/null && find . | sort | tr '\n' ' ')
    [ "$left" = ". ./notice.ini " ] || fail "left in ProgramData: '$left'"
    cmp -s "$ini" "$work/expected.ini" || fail "the uninstall changed notice.ini"
    ;;
kept)
    clean_machine
    msiexec /i "$msi_w" /qn
    [ "$status" = 0 ] || fail "the install without properties ended with status $status"
    [ -d "$settings_dir" ] || fail "no settings folder for the Start-menu entry to start in"
    [ -e "$ini" ] && fail "a notice.ini was made without the properties"
    protected "the install without properties"
    msiexec /x "$msi_w" /qn
    [ -e "$settings_dir" ] && fail "the empty settings folder is left after the uninstall"

    mkdir -p "$settings_dir"
    printf '[Server]\r\nhost=admin.example\r\nport=7000\r\n' > "$ini"
    cp "$ini" "$work/admin.ini"
    msiexec /i "$msi_w" /qn
    [ "$status" = 0 ] || fail "the install over an existing notice.ini ended with status $status"
    cmp -s "$ini" "$work/admin.ini" || fail "the administrator's notice.ini was changed"
    # A repair with new properties is how the server changes later.
    msiexec /i "$msi_w" REINSTALL=ALL REINSTALLMODE=omus NOTICE_HOST=new.example NOTICE_PORT=7001 /qn
    [ "$status" = 0 ] || fail "the repair with new properties ended with status $status"
    protected "the repair"
    printf '[Server]\r\nhost=new.example\r\nport=7001\r\n' | cmp -s - "$ini" || fail "the repair did not write the new server: '$(cat -A "$ini")'"
    msiexec /x "$msi_w" /qn
    [ -f "$ini" ] || fail "the uninstall removed notice.ini"
    ;;
upgrade)
    clean_machine
    build_older

    msiexec /i "$older_w" NOTICE_HOST=old.example NOTICE_PORT=1 /qn
    [ "$status" = 0 ] || fail "the older install ended with status $status"
    [ -f "$install_dir/$stale" ] || fail "the older build did not install its own file"
    msiexec /i "$msi_w" /qn
    [ "$status" = 0 ] || fail "the upgrade ended with status $status"
    [ "$(installed_files)" = "$(expected_files)" ] \
        || fail "after the upgrade: $(diff <(expected_files) <(installed_files) | grep '^[<>]' | tr '\n' ' ')"
    [ "$(products | grep -c -e "$code" -e "$older")" = 1 ] && products | grep -qF "$code" \
        || fail "registered after the upgrade: $(products | tr '\n' ' ')"
    printf '[Server]\r\nhost=old.example\r\nport=1\r\n' | cmp -s - "$ini" || fail "the upgrade changed notice.ini"

    snapshot before
    msiexec_full /i "$older_w" /qn
    [ "$status" = 1603 ] || fail "the downgrade ended with status $status"
    same_installation before "the downgrade"
    # The older package no longer names what is installed: its uninstall
    # fails and changes nothing (docs/deploying.md: /x with the installed
    # version's package or its ProductCode).
    msiexec_full /x "$older_w" /qn
    echo "    msiexec /x with the older package: status $status"
    [ "$status" != 0 ] || fail "the older package's uninstall reported success"
    same_installation before "the older package's uninstall"
    # Interactively it says why (wine's box is titled "Install Failed", and
    # wine's log leaves the text out: the text is checked in the package).
    msiinfo export "$work/older.msi" LaunchCondition | grep -q 'A newer version of Vokra Notice Tool is already installed' \
        || fail "the package has no downgrade message"
    need_display
    (wine_run msiexec /i "$older_w" >/dev/null 2>&1; echo "$?" > "$work/interactive") &
    pids+=($!)
    if box=$(wait_window '^(Install Failed|Vokra Notice Tool|Windows Installer)$' 60); then
        screenshot msi-downgrade
        press_in_window "$box" Return
        wait_for_file "$work/interactive" 30
        [ "$(cat "$work/interactive")" = "$failed" ] || fail "the interactive downgrade ended with $(cat "$work/interactive")"
    else
        fail "the interactive downgrade showed no message"
    fi
    same_installation before "the interactive downgrade"
    msiexec /x "$msi_w" /qn
    ;;
refused)
    export LC_ALL=C.UTF-8 # wine hands over non-ASCII arguments only then
    clean_machine
    mkdir -p "$settings_dir"
    printf '[Server]\r\nhost=admin.example\r\nport=7000\r\n' > "$ini"
    cp "$ini" "$work/admin.ini"
    # name|NOTICE_HOST|NOTICE_PORT ('-': not given; empty: given empty);
    # \t \n \r \033 \u03a9 are those characters.
    while IFS='|' read -r name host port; do
        [ -z "$name" ] && continue
        arguments=()
        [ "$host" != - ] && arguments+=("NOTICE_HOST=$(printf '%b' "$host")")
        [ "$port" != - ] && arguments+=("NOTICE_PORT=$(printf '%b' "$port")")
        msiexec /i "$msi_w" "${arguments[@]}" /qn
        echo "    $name: status $status, $(grep -a -m1 'Vokra Notice Tool: NOTICE' "$work/msiexec.log" | tr -d '\r')"
        [ "$status" = "$failed" ] || fail "$name: status $status"
        refused_first "$name"
        nothing_installed "$name"
        cmp -s "$ini" "$work/admin.ini" || fail "$name: notice.ini changed"
        if [ "$status" = 0 ]; then # on to the next case from where it began
            clean_machine
            mkdir -p "$settings_dir" && cp "$work/admin.ini" "$ini"
        fi
    done <<'TABLE'
space|two words|9000
leading space| host|9000
tab|a\tb|9000
line feed|a\nport=1|9000
carriage return|a\r|9000
escape|a\033b|9000
equals|a=b|9000
not in the code page|\u03a9mega|9000
host without port|host|-
port without host|-|9000
empty host||9000
empty port|host|
port too big|host|65536
port negative|host|-1
port with sign|host|+80
port with space|host|80 
port not a number|host|http
port wraps|host|4294967376
TABLE
    ;;
running)
    need_display
    clean_machine
    msiexec /i "$msi_w" /qn
    [ "$status" = 0 ] || fail "the install ended with status $status"
    printf '[Server]\r\nhost=127.0.0.1\r\nport=1\r\n' > "$ini"
    start_from_shortcut || exit 1
    snapshot before
    msiexec_full /i "$msi_w" REINSTALL=ALL REINSTALLMODE=amus /qn
    [ "$status" = 1603 ] || fail "the silent repair over the running program ended with status $status"
    same_installation before "the silent repair over the running program"
    msiexec_full /x "$msi_w" /qn
    [ "$status" = 1603 ] || fail "the silent uninstall of the running program ended with status $status"
    same_installation before "the silent uninstall of the running program"
    grep -a -q 'vokra-notice.exe is running' "$work/msiexec.log" || fail "the log does not say why"

    # Interactively: asked; Cancel changes nothing.
    (wine_run cmd /c 'C:\msiexec-status.bat' /x "$msi_w" > "$work/interactive" 2>/dev/null) &
    asker=$!
    pids+=("$asker")
    if box=$(wait_box 60); then
        screenshot msi-running-ask
        press_in_window "$box" Escape
        wait_exit "$asker" 60
        status=$(tr -d '\r' < "$work/interactive" | sed -n 's/^msiexec-status=//p')
        [ "$status" = 1602 ] || fail "Cancel ended with status $status"
        same_installation before "Cancel"
    else
        fail "the user was not asked to close the program"
    fi
    # Closed, and Retry: the uninstall goes through.
    (wine_run cmd /c 'C:\msiexec-status.bat' /x "$msi_w" > "$work/interactive" 2>/dev/null) &
    asker=$!
    pids+=("$asker")
    if box=$(wait_box 60); then
        quit_program
        press_in_window "$box" Return
        wait_exit "$asker" 120
        status=$(tr -d '\r' < "$work/interactive" | sed -n 's/^msiexec-status=//p')
        [ "$status" = 0 ] || fail "Retry after closing ended with status $status"
        [ -e "$install_dir" ] && fail "Retry after closing left $(installed_files | tr '\n' ' ')"
    else
        fail "the user was not asked the second time"
    fi
    ;;
chosen)
    export LC_ALL=C.UTF-8 # wine hands over non-ASCII arguments only then
    need_display
    clean_machine
    top_w='C:\Programme für Jürgen'
    top="$drive/Programme für Jürgen"
    rm -rf "$top"
    install_dir="$top/Vokra" # where every check below looks
    # The switches as winget gets them from the manifests, with the folder put
    # in and split into arguments as Windows splits a command line.
    mkdir -p "$work/dist"
    cp "$build"/vokra-notice-*-setup.exe "$msi" "$work/dist/"
    release_version=$(basename "$msi" | sed 's/^vokra-notice-//; s/-x64\.msi$//')
    "$project/release/winget-manifests" "$work/dist" "$release_version" > /dev/null || fail "no manifests"
    switch() { # TYPE FOLDER: one argument a line
        /usr/bin/python3 - "$work/dist" "$1" "$2" <<'PY'
import shlex, sys, pathlib, yaml
dist, kind, folder = sys.argv[1:]
manifest = next(pathlib.Path(dist, "winget").rglob("*.installer.yaml"))
installer = next(i for i in yaml.safe_load(manifest.read_text())["Installers"] if i["InstallerType"] == kind)
split = shlex.shlex(installer["InstallerSwitches"]["InstallLocation"].replace("<INSTALLPATH>", folder), posix=True)
split.whitespace_split, split.escape = True, ""
print("\n".join(split))
PY
    }
    mapfile -t msi_location < <(switch msi "$top_w\Vokra")
    echo "    MSI: ${msi_location[*]}"

    build_older
    msiexec /i "$older_w" "${msi_location[@]}" /qn
    [ "$status" = 0 ] || fail "the older install into the chosen folder ended with status $status"
    [ -f "$install_dir/$stale" ] || fail "the older build is not in the chosen folder"
    [ -e "$drive/Program Files/Vokra Notice Tool" ] && fail "the older build went into Program Files"
    # The upgrade is given no folder: it finds the chosen one.
    msiexec /i "$msi_w" /qn
    [ "$status" = 0 ] || fail "the upgrade ended with status $status"
    [ "$(installed_files)" = "$(expected_files)" ] \
        || fail "after the upgrade, in the chosen folder: $(diff <(expected_files) <(installed_files) | grep '^[<>]' | tr '\n' ' ')"
    [ -e "$drive/Program Files/Vokra Notice Tool" ] && fail "the upgrade went into Program Files"
    # So does a repair that replaces every file.
    rm -f "$install_dir/LICENSE.txt"
    msiexec /i "$msi_w" REINSTALL=ALL REINSTALLMODE=amus /qn
    [ "$status" = 0 ] || fail "the repair ended with status $status"
    [ "$(installed_files)" = "$(expected_files)" ] || fail "the repair did not restore the chosen folder"
    [ -e "$drive/Program Files/Vokra Notice Tool" ] && fail "the repair went into Program Files"
    if link=$(shortcut); then
        python3 "$here/lnk_fields.py" "$link" > "$work/lnk"
        grep -qxF "target $top_w\Vokra\vokra-notice.exe" "$work/lnk" \
            || fail "the entry's $(grep '^target' "$work/lnk")"
    else
        fail "no Start-menu entry"
    fi

    # The running program is found in the chosen folder.
    printf '[Server]\r\nhost=127.0.0.1\r\nport=1\r\n' > "$ini"
    if start_from_shortcut; then
        snapshot before
        msiexec_full /x "$msi_w" /qn
        [ "$status" = 1603 ] || fail "the silent uninstall of the running program ended with status $status"
        same_installation before "the silent uninstall of the running program"
        quit_program
    fi
    msiexec /x "$msi_w" /qn
    [ "$status" = 0 ] || fail "the uninstall ended with status $status"
    [ -e "$install_dir" ] && fail "left in the chosen folder: $(installed_files | tr '\n' ' ')"
    wine_run reg query 'HKLM\Software\Vokra Notice Tool' >/dev/null 2>&1 && fail "the remembered folder is left in the registry"
    rm -rf "$top"

    # The NSIS installer takes its folder the same way.
    mapfile -t nsis_location < <(switch nullsoft "$top_w\NSIS")
    echo "    NSIS: ${nsis_location[*]}"
    wine_run "$build/vokra-notice-$release_version-setup.exe" /S "${nsis_location[@]}"
    status=$?
    [ "$status" = 0 ] || fail "the NSIS install into the chosen folder ended with status $status"
    [ -f "$top/NSIS/vokra-notice.exe" ] || fail "the NSIS installer did not install into the chosen folder: $(ls "$top" 2>&1)"
    if [ -f "$top/NSIS/uninstall.exe" ]; then
        wine_run "$top/NSIS/uninstall.exe" /S
        for _ in $(seq 1 300); do
            [ -e "$top/NSIS" ] || break
            sleep 0.1
        done
        wineserver -w
        [ -e "$top/NSIS" ] && fail "the NSIS uninstall left $(ls "$top/NSIS" | tr '\n' ' ')"
    fi
    rm -rf "$top"
    ;;
*)
    echo "unknown case $case_name"; exit 2 ;;
esac

finish "$case_name: passed"
