#!/usr/bin/env bash
# vokra-notice-send to IPv6 addresses written out: a table of hosts against a
# listener on [::1] and, for the any-address in its spellings, a listener on
# every address of this machine that must see nothing. Messages write an IPv6
# server as [address]:port.
# Usage: ipv6_test.sh SENDER
# Exits 77 where this machine cannot listen on ::1.
set -uo pipefail
sender=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../e2e/e2e-harness.sh"
start_scratch

start_notice_peer v6 ::1
start_notice_peer any ::
v6=$(cat "$work/v6.port") any=$(cat "$work/any.port")
unused=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET6); s.bind(("::1",0)); print(s.getsockname()[1])')

# name | host | port | exit status | standard error (grep -E)
cases=(
"plain|::1|$v6|0|^vokra-notice-send: sent 7 bytes to \[::1\]:$v6 in "
"brackets|[::1]|$v6|0|sent 7 bytes to \[::1\]:$v6 in "
"full_form|0:0:0:0:0:0:0:1|$v6|0|sent 7 bytes to \[0:0:0:0:0:0:0:1\]:$v6 in "
"leading_zeros|0000::0001|$v6|0|sent 7 bytes to \[0000::0001\]:$v6 in "
"refused|::1|$unused|69|^vokra-notice-send: connection refused by \[::1\]:$unused: Connection refused$"
"any|::|$any|68|^vokra-notice-send: no server to send to at \[::\]:$any: the any-address :: is no server$"
"any_brackets|[::]|$any|68|no server to send to at \[::\]:$any: the any-address :: is no server$"
"any_full_form|0:0:0:0:0:0:0:0|$any|68|at \[0:0:0:0:0:0:0:0\]:$any: the any-address :: is no server$"
"any_zero_last|::0|$any|68|the any-address :: is no server$"
"any_ipv4_form|::0.0.0.0|$any|68|the any-address :: is no server$"
"any_ipv4_mapped|::ffff:0.0.0.0|$any|68|the any-address 0.0.0.0 is no server$"
"any_ipv4_mapped_brackets|[::ffff:0.0.0.0]|$any|68|at \[::ffff:0.0.0.0\]:$any: the any-address 0.0.0.0 is no server$"
)

sent=0
for row in "${cases[@]}"; do
    IFS='|' read -r name host port status pattern <<< "$row"
    err=$(timeout 20 "$sender" -v --host "$host" --port "$port" --timeout 10 hi 2>&1 >/dev/null)
    got=$?
    [ "$got" -eq "$status" ] || fail "$name: status $got, not $status ($err)"
    grep -qE -- "$pattern" <<< "$err" || fail "$name: standard error was: $err"
    # -v first says where the server came from; the error itself is one line.
    errors=$(grep -v '^vokra-notice-send: server .* from ' <<< "$err")
    [ "$(grep -c . <<< "$errors")" -le 1 ] || [ "$status" -eq 0 ] || fail "$name: more than one line: $err"
    [ "$status" -eq 0 ] && sent=$((sent + 1))
done

# Every notice that was sent arrived whole at [::1]; nothing at the any-address.
for _ in $(seq 1 20); do [ "$(grep -c . "$work/v6.log")" -ge "$sent" ] && break; sleep 0.1; done
expected=$(for _ in $(seq 1 "$sent"); do echo 07000b00686900; done)
[ "$(cat "$work/v6.log")" = "$expected" ] || fail "the [::1] listener got: $(cat "$work/v6.log")"
sleep 0.3
[ -s "$work/any.log" ] && fail "the any-address listener got: $(cat "$work/any.log")"

finish "IPv6 addresses: all checks passed"
