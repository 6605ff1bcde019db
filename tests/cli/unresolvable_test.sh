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
if [ "$mode" = nxdomain ]; then
    [ "$status" -eq 68 ] && [ "$took" -lt 2000 ] \
        && grep -qF "host 'no-such-host.example' does not resolve (server no-such-host.example:9000)" <<< "$err" \
        && exit 0
else
    [ "$status" -eq 75 ] && [ "$took" -ge 1900 ] && [ "$took" -lt 4000 ] \
        && grep -qF "timed out after 2 s sending to no-such-host.example:9000" <<< "$err" && exit 0
fi
echo "FAIL"
exit 1
