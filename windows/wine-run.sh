#!/usr/bin/env bash
# Runs a Windows program under wine in a private wine prefix, which is made on
# first use (wineboot takes a while, so it is kept for later runs).
#   wine-run.sh PREFIX PROGRAM.exe [ARGS...]    exit status: the program's
# Debian 12 has no wine64 command: `wine` is the 64-bit loader there.
set -euo pipefail
export WINEPREFIX
WINEPREFIX=$(realpath -m "$1")
shift
# No debug chatter; no Mono or Gecko download prompts; no Linux menu entries
# made from the shortcuts a Windows installer creates.
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

mkdir -p "$(dirname "$WINEPREFIX")"
(
    flock 9
    # A wineboot cut short (a busy machine) can leave the registry without
    # the system's DLLs: such a prefix is made again, once.
    made() { [ -f "$WINEPREFIX/system.reg" ] && [ -f "$WINEPREFIX/drive_c/windows/system32/kernel32.dll" ]; }
    if [ ! -f "$WINEPREFIX/.ready" ] || ! made; then
        for _ in 1 2; do
            rm -rf "$WINEPREFIX"
            wine wineboot --init >/dev/null 2>&1 || true
            wineserver --wait
            made && break
        done
        made || { echo "wineboot did not make $WINEPREFIX" >&2; exit 1; }
        touch "$WINEPREFIX/.ready"
    fi
) 9>"$WINEPREFIX.lock"

exec wine "$@"
