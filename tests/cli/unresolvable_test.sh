#!/usr/bin/env bash
# Under tests/support/private-resolver.sh: a name the resolver says does not
# exist (nxdomain), or a resolver that never answers (silent), bounded by --timeout.
# Usage: unresolvable_test.sh SENDER nxdomain|silent
set -uo pipefail
sender=$1 mode=$2
start=$(date +%s%N)
"$sender" --host no-such-host.example --port 9000 --timeout 2 hi 2> /tmp/vokra-unresolvable.$$
status=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
err=$(cat /tmp/vokra-unresolvable.$$); rm -f /tmp/vokra-unresolvable.$$
echo "$mode: status $status after $took ms: $err"
passed=false
if [ "$mode" = nxdomain ]; then
    [ "$status" -eq 68 ] && [ "$took" -lt 2000 ] \
        && grep -qF "host 'no-such-host.example' does not resolve (server no-such-host.example:9000)" <<< "$err" \
        && passed=true
else
    [ "$status" -eq 75 ] && [ "$took" -ge 1900 ] && [ "$took" -lt 4000 ] \
        && grep -qF "timed out after 2 s sending to no-such-host.example:9000" <<< "$err" && passed=true
fi

# A host with a line break and an escape sequence in it: the message stays
# one line and the terminal sees no escape.
if [ "$mode" = nxdomain ]; then
    err=$("$sender" --host "$(printf 'bad\nhost\033[31m')" --port 9000 --timeout 2 hi 2>&1)
    status=$?
    echo "control bytes: status $status: $err"
    [ "$status" -eq 68 ] && [ "$(wc -l <<< "$err")" -eq 1 ] \
        && grep -qF "host 'bad\nhost\x1B[31m' does not resolve (server bad\nhost\x1B[31m:9000)" <<< "$err" \
        || passed=false

    # A settings file's host beyond ASCII, with only ASCII arguments: shown by
    # the locale's characters, its control byte as \xHH.
    dir=$(mktemp -d /tmp/vokra-unresolvable.XXXXXX)
    printf '[Server]\nhost=caf\xc3\xa9\001\nport=9000\n' > "$dir/notice.ini"
    err=$(cd "$dir" && LC_ALL=C.UTF-8 "$sender" --timeout 2 hi 2>&1)
    status=$?
    rm -rf "$dir"
    echo "file's host: status $status: $err"
    [ "$status" -eq 68 ] \
        && grep -qF "host 'caf$(printf '\xc3\xa9')\x01' does not resolve" <<< "$err" \
        || passed=false
fi
$passed && exit 0
echo "FAIL"
exit 1
