#!/usr/bin/env bash
# The installed menu entry's command, run as a desktop runs it (its Exec line,
# from a folder that is not the home folder), with a scratch home and machine
# folder, each with and without a notice.ini: the window starts in the folder
# whose notice.ini it should read, and says the file is missing when neither
# has one.
#   menu_entry_test.sh BUILD_DIR
set -uo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/xdo-helpers.sh"
source "$here/../e2e/e2e-harness.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
start_scratch

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
exec_line=$(sed -n 's/^Exec=//p' "$prefix/share/applications/vokra-notice.desktop")
# The entry names the installed command; here it is under the scratch prefix.
case "$exec_line" in
    "$configured"/*) command=$prefix${exec_line#"$configured"} ;;
    *) echo "FAIL: Exec=$exec_line is not under the install prefix $configured"; exit 1 ;;
esac
[ -x "$command" ] || { echo "FAIL: Exec=$exec_line is not an installed program"; exit 1; }

# start HOME SYSTEM_DIR: runs the entry's command; $started_in is the folder
# the window started in, once the window program runs (10 s at most).
start() {
    (cd / && exec env HOME="$1" VOKRA_NOTICE_SYSTEM_DIR="$2" "$command" >/dev/null 2>&1) &
    pid=$!
    pids+=("$pid")
    for _ in $(seq 1 100); do
        [ "$(readlink "/proc/$pid/exe" 2>/dev/null)" = "$prefix/bin/vokra-notice" ] && break
        sleep 0.1
    done
    started_in=$(readlink "/proc/$pid/cwd")
}
stop_window() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }

ini() { mkdir -p "$1" && printf '[Server]\nhost=127.0.0.1\nport=%s\n' "$2" > "$1/notice.ini"; }

# CASE | home's notice.ini | the machine's notice.ini | where the window starts
cases=(
    "both|file|file|home"
    "home only|file|none|home"
    "machine only|none|file|machine"
    "neither|none|none|home"
    "home's unreadable|unreadable|file|home"
    "home's dangling link|link|file|home"
)
n=0
for row in "${cases[@]}"; do
    IFS='|' read -r name home_ini system_ini want <<<"$row"
    n=$((n + 1))
    home="$work/case $n/home of user"
    system="$work/case $n/etc/vokra-notice"
    mkdir -p "$home" "$system"
    case "$home_ini" in
        file) ini "$home" 1 ;;
        unreadable) ini "$home" 1 && chmod 000 "$home/notice.ini" ;;
        link) ln -s "$work/nowhere.ini" "$home/notice.ini" ;;
    esac
    [ "$system_ini" = file ] && ini "$system" 2
    [ "$want" = home ] && expected=$home || expected=$system
    start "$home" "$system"
    [ "$started_in" = "$expected" ] || fail "$name: the window started in '${started_in:-?}', not '$expected'"
    stop_window
done

# Through the machine's file the window opens; with neither, it says the
# file is missing (the box the window always shows for that).
home="$work/window/home"
system="$work/window/etc"
mkdir -p "$home"
ini "$system" 2
start "$home" "$system"
wait_window '^Vokra Notice Tool$' 15 >/dev/null || fail "no main window with the machine's notice.ini"
stop_window
rm "$system/notice.ini"
start "$home" "$system"
if wait_window '^Error$' 15 >/dev/null; then
    xdotool search --onlyvisible --name '^Vokra Notice Tool$' >/dev/null 2>&1 \
        && fail "a main window without any notice.ini"
else
    fail "no error box without any notice.ini"
fi
stop_window
finish "menu entry: the home's notice.ini, else the machine's, else the usual error"
