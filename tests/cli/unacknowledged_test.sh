#!/usr/bin/env bash
# What the server's host acknowledges decides "sent", on this kernel's own TCP:
# in a network namespace of its own (loopback only), nftables drops the data
# segments to one port, so the handshake is made and the notice never
# arrives. Then the sender must not say "sent": the time-out status with one
# line saying so; a reset before the acknowledgement is a failure while
# writing; and a segment lost once is sent again by the kernel and delivered.
# Run under tests/support/private-network.sh, whose nftables chain it uses.
# Usage: unacknowledged_test.sh SENDER
set -uo pipefail
sender=$1
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../e2e/e2e-harness.sh"
start_scratch

# drop_data PORT [quota]: data segments to PORT are dropped (all, or only the
# first 100 bytes' worth: the first segment, not its retransmission).
drop_data() {
    nft add rule inet vokra_send out tcp dport "$1" 'tcp flags & psh == psh' ${2:+quota until 100 bytes} drop
}

# send NAME PORT TIMEOUT: sets $status and $err.
send() {
    err=$(timeout 30 "$sender" -v --host 127.0.0.1 --port "$2" --timeout "$3" hi 2>&1 >/dev/null)
    status=$?
    echo "$1: status $status: $err"
}

# Every data segment dropped: the connection is made, the notice never arrives.
start_notice_peer dropped 127.0.0.1
port=$(cat "$work/dropped.port")
drop_data "$port"
send never_acknowledged "$port" 2
[ "$status" -eq 75 ] || fail "never_acknowledged: status $status, not 75"
grep -qx "vokra-notice-send: timed out after 2 s: 127.0.0.1:$port never acknowledged the notice" <<< "$err" \
    || fail "never_acknowledged: no line saying the server never acknowledged the notice"

# The peer resets the connection before it has acknowledged anything.
python3 -c '
import socket, struct, sys, time
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(1)
print(server.getsockname()[1], flush=True)
server.settimeout(20)
client, _ = server.accept()
time.sleep(0.5)
client.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
client.close()' > "$work/reset.port" &
pids+=($!)
wait_for_file "$work/reset.port" 5 || { echo "FAIL: the resetting peer did not start"; exit 1; }
port=$(cat "$work/reset.port")
drop_data "$port"
send reset_before_acknowledgement "$port" 10
[ "$status" -eq 74 ] || fail "reset_before_acknowledgement: status $status, not 74"
grep -q "^vokra-notice-send: connection to 127.0.0.1:$port failed while writing: " <<< "$err" \
    || fail "reset_before_acknowledgement: unexpected standard error"

# The first data segment lost once: the kernel sends it again, and it arrives.
start_notice_peer lost_once 127.0.0.1
port=$(cat "$work/lost_once.port")
drop_data "$port" once
send lost_once "$port" 10
[ "$status" -eq 0 ] || fail "lost_once: status $status, not 0"
grep -q "acknowledged by 127.0.0.1$" <<< "$err" || fail "lost_once: not acknowledged"
wait_for_file "$work/lost_once.log" 5
[ "$(cat "$work/lost_once.log" 2>/dev/null)" = 07000b00686900 ] \
    || fail "lost_once: the listener got '$(cat "$work/lost_once.log" 2>/dev/null)'"
grep -q 07000b00686900 "$work/dropped.log" 2>/dev/null && fail "never_acknowledged: the notice arrived after all"

finish "acknowledgement: all checks passed"
