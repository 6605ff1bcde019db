#!/usr/bin/env bash
# The command-line sender as the Windows build makes it: the core's Winsock
# and code-page branches and the sender compile without a warning with MinGW,
# the .exe needs no toolkit DLL, and under wine it builds the same packet as
# here and delivers it to a loopback listener, over IPv4 and over IPv6.
# Part of the Windows suite, which builds the .exe and the wine prefix.
# Usage: windows_build_test.sh SOURCE_DIR VERSION_INCLUDE_DIR SENDER_EXE WINE_PREFIX
set -uo pipefail
source_dir=$1 version_include=$2 exe=$3 prefix=$4
compiler=x86_64-w64-mingw32-g++-posix
command -v "$compiler" >/dev/null || { echo "FAIL: $compiler is not installed"; exit 1; }

source "$(dirname "$0")/../e2e/e2e-harness.sh"
start_scratch

# The build itself does not stop on a warning; here each source must compile
# clean (objects only: the build links the program).
for source in "$source_dir"/cli/*.cpp "$source_dir"/cli/windows/*.cpp \
              "$source_dir"/text/*.cpp "$source_dir"/text/windows/*.cpp "$source_dir"/options/*.cpp \
              "$source_dir"/notice/*.cpp "$source_dir"/notice/windows/*.cpp \
              "$source_dir"/settings/*.cpp "$source_dir"/settings/windows/*.cpp; do
    printf '%s\0' "$source"
done | xargs -0 -P 2 -I{} sh -c '"$0" -std=c++17 -O1 -Wall -Wextra -Werror -c \
        -I"$1/cli" -I"$1/notice/include" -I"$1/notice" -I"$1/notice/windows" -I"$1/settings" \
        -I"$1/text/include" -I"$1/text" -I"$1/options" -I"$2" \
        "$3" -o "$4/$(printf %s "$3" | tr / _).o"' \
        "$compiler" "$source_dir" "$version_include" {} "$work" \
    || fail "the Windows sources do not compile clean"

dlls=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr '[:upper:]' '[:lower:]' | sort | tr '\n' ' ')
echo "imports: $dlls"
grep -qi 'wx' <<< "$dlls" && fail "the .exe needs a toolkit DLL: $dlls"

wine_run() { timeout 120 "$source_dir/windows/wine-run.sh" "$prefix" "$exe" "$@"; }
hex=$(wine_run --dry-run Hello 2>/dev/null | tr -d '\r')
[ "$hex" = "0A 00 0B 00 48 65 6C 6C 6F 00" ] || fail "dry run under wine: '$hex'"

start_notice_peer ipv4 127.0.0.1
wine_run --host 127.0.0.1 --port "$(cat "$work/ipv4.port")" "Hi from Windows" \
    || fail "send under wine: status $?"
for _ in $(seq 1 50); do [ -s "$work/ipv4.log" ] && break; sleep 0.1; done
# 20 bytes, code 11, "Hi from Windows" and its terminating zero.
[ "$(cat "$work/ipv4.log")" = 14000b0048692066726f6d2057696e646f777300 ] \
    || fail "the listener saw: $(cat "$work/ipv4.log")"

# Winsock over IPv6, where this machine has ::1.
python3 "$(dirname "$0")/../support/notice_peer.py" ::1 "$work/port6" "$work/ipv6.log" 90 \
    > "$work/ipv6.out" 2>&1 &
pids+=($!)
if wait_for_file "$work/port6" 5; then
    err=$(wine_run -v --host ::1 --port "$(cat "$work/port6")" hi 2>&1 >/dev/null | tr -d '\r')
    grep -qF "sent 7 bytes to [::1]:$(cat "$work/port6")" <<< "$err" || fail "send to [::1] under wine: $err"
    # wine refuses SIO_TCP_INFO: the older systems' rule, bytes handed over.
    grep -qE ", (handed to the system for|acknowledged by) ::1$" <<< "$err" \
        || fail "-v under wine does not say which address took it: $err"
    for _ in $(seq 1 50); do [ -s "$work/ipv6.log" ] && break; sleep 0.1; done
    [ "$(cat "$work/ipv6.log")" = 07000b00686900 ] || fail "[::1] listener saw: $(cat "$work/ipv6.log")"
else
    echo "no ::1 here: $(cat "$work/ipv6.out")"
fi

finish "Windows build of vokra-notice-send: all checks passed"
