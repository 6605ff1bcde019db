#!/usr/bin/env bash
# Under tests/support/netns-rig.sh --in-client, on a display of its own: the
# real window on the client's host sends across a link with a fault on it, to
# a recording notice service on the server's host. The success box only when
# the notice reached the service's application; a name's second address when
# its first fails.
# Usage: link_faults_test.sh BINARY
set -uo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdo-helpers.sh"
source "$here/e2e-harness.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
start_scratch
hello=0a000b0048656c6c6f00 # the packet of "Hello"

# name | fault | host | the box (none: none while the link drops the data) | what the service got
cases=(
    "delivered|none|$RIG_ONE|Info|$hello"
    "every data segment answered with a reset|reset-data|$RIG_ONE|Error|"
    "every data segment dropped|drop-data|$RIG_ONE|none|"
    "the first address refuses, the second listens|refuse-first|$RIG_PAIR|Info|$hello"
    "the first address silent, the second listens|silent-first|$RIG_PAIR|Info|$hello"
)

port=$RIG_PORT
for row in "${cases[@]}"; do
    IFS='|' read -r name fault host want_box want_got <<< "$row"
    port=$((port + 1))
    "$RIG" fault "$fault" "$port" || { fail "$name: cannot make the fault"; continue; }
    # A service of its own per case: what a fault left behind stays behind.
    start_notice_peer "case$port" 0.0.0.0 "$port" "$RIG_SERVER"

    printf '[Server]\nhost=%s\nport=%s\n' "$host" "$port" > "$work/notice.ini"
    (cd "$work" && exec ip netns exec "$RIG_CLIENT" "$binary") &
    tool=$!
    pids+=("$tool")
    window=$(wait_window '^Vokra Notice Tool$' 15) || { fail "$name: no main window"; kill "$tool" "$peer_pid"; continue; }
    press_in_window "$window" H e l l o alt+s

    wrong=()
    if [ "$want_box" = none ]; then
        # Until the data has been lost twice (sent and sent again), the
        # sender cannot know it arrived.
        for _ in $(seq 1 100); do [ "$("$RIG" dropped)" -ge 2 ] && break; sleep 0.1; done
        [ "$("$RIG" dropped)" -ge 2 ] || wrong+=("the link never dropped the data twice")
        box=$(xdotool search --onlyvisible --name '^(Info|Error)$' 2>/dev/null | head -n1)
    else
        box=$(wait_window '^(Info|Error)$' 10)
    fi
    shown=none
    if [ -n "$box" ]; then
        shown=$(xdotool getwindowname "$box")
        press_in_window "$box" Return
        # One send, one box: none is left once it is dismissed.
        for _ in $(seq 1 30); do
            xdotool search --onlyvisible --name '^(Info|Error)$' > /dev/null 2>&1 || break
            sleep 0.1
        done
        xdotool search --onlyvisible --name '^(Info|Error)$' > /dev/null 2>&1 && wrong+=("a box after the box")
    fi
    [ "$shown" = "$want_box" ] || wrong+=("the box: $shown, not $want_box")
    # Dismissing the box closes the connection: the service records it.
    [ -n "$want_got" ] && wait_for_file "$work/case$port.log" 5
    press_in_window "$window" alt+F4
    wait_exit "$tool" 10; status=$?
    [ "$status" -eq 0 ] || wrong+=("exit status $status after Alt+F4")
    kill "$peer_pid"; wait "$peer_pid" 2>/dev/null
    got=$(cat "$work/case$port.log")
    [ "$got" = "$want_got" ] || wrong+=("the service got '${got//$'\n'/ }', not '$want_got'")
    dropped=$("$RIG" dropped)
    [ "$fault" = none ] || [ "$dropped" -gt 0 ] || wrong+=("the fault never acted")
    echo "$name: box $shown, the service got '${got//$'\n'/ }', the link stopped $dropped packets"
    if [ ${#wrong[@]} -gt 0 ]; then
        reasons=$(printf '%s; ' "${wrong[@]}")
        fail "$name: ${reasons%; }"
    fi
done

finish "window across a faulty link: all cases passed"
