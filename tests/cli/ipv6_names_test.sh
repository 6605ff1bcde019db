#!/usr/bin/env bash
# Under tests/support/private-resolver.sh ipv6: names with only an IPv6
# address reach a listener on [::1], within the same --timeout as any lookup;
# a name with both reaches its IPv4 address as before; localhost mapped to ::1
# alone reaches [::1]. Brackets are for addresses only.
# Usage: ipv6_names_test.sh SENDER
# Exits 77 where this machine cannot listen on ::1.
set -uo pipefail
sender=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../e2e/e2e-harness.sh"
start_scratch

start_notice_peer v6 ::1
start_notice_peer v4 127.0.0.1
v6=$(cat "$work/v6.port") v4=$(cat "$work/v4.port")

# name | host | port | --timeout | exit status | standard error (grep -E) | seconds it may take
cases=(
"ipv6_only_name|only.ipv6.test|$v6|10|0|^vokra-notice-send: sent 7 bytes to only.ipv6.test:$v6 in |0-3"
"localhost_on_ipv6_alone|localhost|$v6|10|0|sent 7 bytes to localhost:$v6 in |0-3"
"both_families_ipv4_first|both.dual.test|$v4|10|0|sent 7 bytes to both.dual.test:$v4 in |0-3"
"no_such_name|nothing.example|$v6|10|68|^vokra-notice-send: host 'nothing.example' does not resolve \(server nothing.example:$v6\): Name or service not known$|0-3"
"brackets_around_a_name|[only.ipv6.test]|$v6|10|68|host '\[only.ipv6.test\]' does not resolve|0-3"
"unclosed_bracket|[::1|$v6|10|68|host '\[::1' does not resolve|0-3"
"ipv6_lookup_hangs|x.slow6.test|$v6|2|75|^vokra-notice-send: timed out after 2 s sending to x.slow6.test:$v6$|1.9-4"
)

for row in "${cases[@]}"; do
    IFS='|' read -r name host port timeout status pattern seconds <<< "$row"
    start=$(date +%s%N)
    err=$(timeout 20 "$sender" -v --host "$host" --port "$port" --timeout "$timeout" hi 2>&1 >/dev/null)
    got=$?
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "$name: status $got after $took ms: $err"
    [ "$got" -eq "$status" ] || fail "$name: status $got, not $status"
    grep -qE -- "$pattern" <<< "$err" || fail "$name: unexpected standard error"
    least=$(awk -v s="${seconds%-*}" 'BEGIN { print s * 1000 }')
    most=$(awk -v s="${seconds#*-}" 'BEGIN { print s * 1000 }')
    [ "$took" -ge "$least" ] && [ "$took" -lt "$most" ] || fail "$name: took $took ms, not $seconds s"
done

# Two notices at [::1] (the IPv6-only name, localhost), one at 127.0.0.1.
for _ in $(seq 1 20); do [ "$(grep -c . "$work/v6.log")" -ge 2 ] && break; sleep 0.1; done
[ "$(cat "$work/v6.log")" = "$(printf '07000b00686900\n07000b00686900')" ] \
    || fail "the [::1] listener got: $(cat "$work/v6.log")"
[ "$(cat "$work/v4.log")" = 07000b00686900 ] || fail "the 127.0.0.1 listener got: $(cat "$work/v4.log")"

finish "IPv6 names: all checks passed"
