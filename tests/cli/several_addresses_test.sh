#!/usr/bin/env bash
# Under tests/support/private-resolver.sh ipv6: a name with two IPv4
# addresses (two.test, both on loopback) is delivered to the second when the
# first refuses, and when the first never answers, well before --timeout;
# -v names the address that took the notice. Each case has its own port.
# Usage: several_addresses_test.sh SENDER
set -uo pipefail
sender=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../e2e/e2e-harness.sh"
start_scratch

mapfile -t order < <(addresses_of two.test)
[ "${#order[@]}" -eq 2 ] || { echo "FAIL: two.test has ${#order[@]} addresses: ${order[*]}"; exit 1; }
first=${order[0]} second=${order[1]}
echo "two.test: $first, then $second"

# send NAME TIMEOUT: runs the sender at two.test on $port; sets $status, $err, $took (ms).
send() {
    local start; start=$(date +%s%N)
    err=$(timeout 30 "$sender" -v --host two.test --port "$port" --timeout "$2" hi 2>&1 >/dev/null)
    status=$?
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    echo "$1: status $status after $took ms: $err"
}

# Refused at the first address: the second takes it at once.
start_notice_peer refused_first "$second"
port=$(cat "$work/refused_first.port")
send refused_first 20
[ "$status" -eq 0 ] || fail "refused_first: status $status"
grep -q "sent 7 bytes to two.test:$port in [0-9.]* ms, acknowledged by $second$" <<< "$err" \
    || fail "refused_first: -v does not name $second"
wait_for_file "$work/refused_first.log" 5
[ "$(cat "$work/refused_first.log" 2>/dev/null)" = 07000b00686900 ] \
    || fail "refused_first: the listener at $second got '$(cat "$work/refused_first.log" 2>/dev/null)'"

# Silent at the first address (a full accept queue never answers the SYN):
# the second is tried beside it, long before the limit.
python3 "$here/../e2e/full_queue_peer.py" 60 "$first" > "$work/silent.port" &
pids+=($!)
wait_for_file "$work/silent.port" 10 || { echo "FAIL: the silent peer did not start"; exit 1; }
port=$(cat "$work/silent.port")
python3 "$here/../support/notice_peer.py" "$second" "$work/silent_first.port" "$work/silent_first.log" 60 "$port" \
    > "$work/silent_first.out" 2>&1 &
pids+=($!)
wait_for_file "$work/silent_first.port" 5 || { echo "FAIL: no listener at $second:$port"; exit 1; }
send silent_first 20
[ "$status" -eq 0 ] || fail "silent_first: status $status"
grep -q "acknowledged by $second$" <<< "$err" || fail "silent_first: -v does not name $second"
[ "$took" -lt 10000 ] || fail "silent_first: the first address held the send for $took ms"
wait_for_file "$work/silent_first.log" 5
[ "$(cat "$work/silent_first.log" 2>/dev/null)" = 07000b00686900 ] \
    || fail "silent_first: the listener at $second got '$(cat "$work/silent_first.log" 2>/dev/null)'"

# Both refuse: the first address's refusal says why.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
send both_refuse 20
[ "$status" -eq 69 ] || fail "both_refuse: status $status, not 69"
grep -q "^vokra-notice-send: connection refused by two.test:$port: Connection refused$" <<< "$err" \
    || fail "both_refuse: unexpected standard error"

finish "several addresses: all checks passed"
