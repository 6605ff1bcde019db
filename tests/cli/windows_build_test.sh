#!/usr/bin/env bash
# The core and the command-line sender built for Windows with MinGW: the
# Winsock and code-page branches compile, the .exe needs no toolkit DLL, and,
# where wine is installed, it builds the same packet as here and delivers it
# to a loopback listener, over IPv4 and over IPv6, and its messages reach a
# console whole.
# Usage: windows_build_test.sh SOURCE_DIR VERSION_INCLUDE_DIR LISTENER
# Exits 77 when no MinGW compiler is installed.
set -uo pipefail
source_dir=$1 version_include=$2 listener=$3
compiler=x86_64-w64-mingw32-g++-posix
command -v "$compiler" >/dev/null || { echo "SKIP: $compiler is not installed"; exit 77; }

source "$(dirname "$0")/../e2e/e2e-harness.sh"
start_scratch

exe=$work/vokra-notice-send.exe
"$compiler" -std=c++17 -O1 -Wall -Wextra -Werror -static \
    -I"$source_dir/cli" -I"$source_dir/notice" -I"$source_dir/notice/windows" -I"$source_dir/settings" \
    -I"$source_dir/text/include" -I"$source_dir/text" -I"$source_dir/options" \
    -I"$version_include" "$source_dir"/cli/*.cpp "$source_dir"/cli/windows/*.cpp \
    "$source_dir"/text/*.cpp "$source_dir"/text/windows/*.cpp "$source_dir"/options/*.cpp \
    "$source_dir"/notice/*.cpp "$source_dir"/notice/windows/*.cpp \
    "$source_dir"/settings/*.cpp "$source_dir"/settings/windows/*.cpp \
    -lws2_32 -lshell32 -o "$exe" || { echo "FAIL: the Windows build"; exit 1; }

dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' ')
echo "imports: $dlls"
grep -qi 'wx' <<< "$dlls" && fail "the .exe needs a toolkit DLL: $dlls"

if command -v wine >/dev/null; then
    export WINEDEBUG=-all WINEPREFIX=$work/wine
    hex=$(timeout 120 wine "$exe" --dry-run Hello 2>/dev/null | tr -d '\r')
    [ "$hex" = "0A 00 0B 00 48 65 6C 6C 6F 00" ] || fail "dry run under wine: '$hex'"

    "$listener" --port 0 --port-file "$work/port" --max-connections 1 --timeout 60 > "$work/listener.log" 2>&1 &
    pids+=($!)
    wait_for_file "$work/port" 5
    timeout 60 wine "$exe" --host 127.0.0.1 --port "$(cat "$work/port")" "Hi from Windows" \
        || fail "send under wine: status $?"
    for _ in $(seq 1 50); do grep -q '^#1 ' "$work/listener.log" && break; sleep 0.1; done
    grep -q 'notice (20 bytes, code 11): "Hi from Windows"$' "$work/listener.log" \
        || fail "listener saw: $(cat "$work/listener.log")"

    # Winsock over IPv6, where this machine has ::1.
    python3 "$(dirname "$0")/../support/notice_peer.py" ::1 "$work/port6" "$work/ipv6.log" 90 \
        > "$work/ipv6.out" 2>&1 &
    pids+=($!)
    if wait_for_file "$work/port6" 5; then
        err=$(timeout 60 wine "$exe" -v --host ::1 --port "$(cat "$work/port6")" hi 2>&1 >/dev/null | tr -d '\r')
        grep -qF "sent 7 bytes to [::1]:$(cat "$work/port6")" <<< "$err" || fail "send to [::1] under wine: $err"
        for _ in $(seq 1 50); do [ -s "$work/ipv6.log" ] && break; sleep 0.1; done
        [ "$(cat "$work/ipv6.log")" = 07000b00686900 ] || fail "[::1] listener saw: $(cat "$work/ipv6.log")"
    else
        echo "no ::1 here: $(cat "$work/ipv6.out")"
    fi

    # Messages whole on a console, and the code page's bytes into a pipe, in
    # the prefix the runs above made (wine-run.sh then takes it as it is).
    touch "$WINEPREFIX/.ready"
    "$(dirname "$0")/../windows/console_output_test.sh" "$exe" "$WINEPREFIX" || fail "console output (above)"
else
    echo "wine is not installed: built and inspected only"
fi

finish "Windows build of vokra-notice-send: all checks passed"
