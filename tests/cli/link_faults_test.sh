#!/usr/bin/env bash
# Under tests/support/netns-rig.sh: the command-line sender across a real
# link with a fault on it, against a recording notice service on the server's
# host. Exit 0 only when the notice has reached the service's application; a
# notice that never did is a failure, timed out when the server stayed silent.
# Usage: link_faults_test.sh SENDER
set -uo pipefail
sender=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../e2e/e2e-harness.sh"
start_scratch
hello=0a000b0048656c6c6f00 # the packet of "Hello"

# name | fault | host | status | what standard error must match (ERE) | what the service got
first="acknowledged by ${RIG_FIRST//./\\.}\$" second="acknowledged by ${RIG_SECOND//./\\.}\$"
unacknowledged="never acknowledged the notice"
cases=(
    "delivered|none|$RIG_ONE|0|$first|$hello"
    "every data segment dropped|drop-data|$RIG_ONE|75|$unacknowledged|"
    "every data segment answered with a reset|reset-data|$RIG_ONE|74|failed while writing: .*reset|"
    "the server's host silent after the handshake|silent-after-handshake|$RIG_ONE|75|$unacknowledged|"
    "the first data segment lost once|lose-first-data|$RIG_ONE|0|$first|$hello"
    "the first address refuses, the second listens|refuse-first|$RIG_PAIR|0|$second|$hello"
    "the first address silent, the second listens|silent-first|$RIG_PAIR|0|$second|$hello"
)

port=$RIG_PORT
for row in "${cases[@]}"; do
    IFS='|' read -r name fault host want_status want_error want_got <<< "$row"
    port=$((port + 1))
    "$RIG" fault "$fault" "$port" || { fail "$name: cannot make the fault"; continue; }
    # A service of its own per case: what a fault left behind stays behind.
    start_notice_peer "case$port" 0.0.0.0 "$port" "$RIG_SERVER"

    # A sender that outlives its --timeout is stopped (and fails).
    timeout -s KILL 20 ip netns exec "$RIG_CLIENT" "$sender" -v --timeout 3 --host "$host" --port "$port" \
        Hello > /dev/null 2> "$work/error"
    status=$?
    error=$(cat "$work/error")
    # The service records a connection once the sender has closed it.
    [ -n "$want_got" ] && wait_for_file "$work/case$port.log" 5
    kill "$peer_pid"; wait "$peer_pid" 2>/dev/null
    got=$(cat "$work/case$port.log")
    dropped=$("$RIG" dropped)

    wrong=()
    [ "$status" -eq "$want_status" ] || wrong+=("exit status $status, not $want_status")
    if ! grep -Eq "$want_error" <<< "$error"; then
        wrong+=("no line matching '$want_error'")
    fi
    [ "$got" = "$want_got" ] || wrong+=("the service got '${got//$'\n'/ }', not '$want_got'")
    [ "$fault" = none ] || [ "$dropped" -gt 0 ] || wrong+=("the fault never acted")
    echo "$name: status $status, the service got '${got//$'\n'/ }', the link stopped $dropped packets"
    if [ ${#wrong[@]} -gt 0 ]; then
        fail "$name: $(printf '%s; ' "${wrong[@]}")the sender said: ${error//$'\n'/ | }"
    fi
done

finish "link faults: all cases passed"
