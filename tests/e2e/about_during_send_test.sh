#!/usr/bin/env bash
# About opened while a connection is pending does not hold the send: once the
# server takes the connection, the notice goes out with About still up, and the
# result box follows once About is closed.
set -uo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

source "$here/e2e-harness.sh"
start_scratch

# The server keeps the connection waiting until the test lets it through
# (SIGUSR1), once About is up: however slowly the machine starts the tool.
python3 "$here/../support/notice_peer.py" --hold-queue 40 --packet-end 127.0.0.1 "$work/peer.port" \
    "$work/peer.log" 60 > "$work/peer.out" &
peer=$!
pids+=("$peer")
wait_for_file "$work/peer.port" 10
printf '[Server]\nhost=127.0.0.1\nport=%s\n' "$(cat "$work/peer.port")" > "$work/notice.ini"
(cd "$work" && exec "$binary") &
tool=$!
pids+=("$tool")
window=$(wait_window '^Vokra Notice Tool$' 15) || { echo "FAIL: no main window"; exit 1; }

# Return on Send rather than Alt+S: no modifier can linger into the F1 below.
press_in_window "$window" H i Tab Return
sleep 0.3
press_in_window "$window" F1
about=$(wait_window '^About$' 15) || { echo "FAIL: F1 opened no About box during the send"; exit 1; }
grep -q '^accepting$' "$work/peer.out" && fail "the server took the connection before About was up"
kill -USR1 "$peer"

# A connection the queue had no room for is retried by the system after 1, 3, 7 s...
for _ in $(seq 1 200); do [ -s "$work/peer.log" ] && break; sleep 0.1; done
grep -q '^07000b00486900$' "$work/peer.log" \
    || fail "no notice while About was up; the server saw: $(tr '\n' ' ' < "$work/peer.log")"
xdotool search --onlyvisible --name '^About$' >/dev/null 2>&1 || fail "About closed by itself"
xdotool search --onlyvisible --name '^(Info|Error)$' >/dev/null 2>&1 && fail "a result box on top of About"

press_in_window "$about" Return
if box=$(wait_window '^Info$' 10); then
    press_in_window "$box" Return
else
    fail "no success box after About was closed"
fi
press_in_window "$window" alt+F4
wait_exit "$tool" 5 || fail "exit after Alt+F4"

finish "About during a send: the notice went out with About up"
