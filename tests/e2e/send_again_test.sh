#!/usr/bin/env bash
# By keys alone: type, Tab to Send, Return sends, Return dismisses the box,
# and a third Return sends again, because the focus is back on Send.
set -uo pipefail
binary=$(realpath "$1")
listener=$(realpath "$2")
source "$(dirname "$0")/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

source "$(dirname "$0")/e2e-harness.sh"
start_scratch

"$listener" --port 0 --port-file "$work/port" --timeout 60 > "$work/listener.log" 2>&1 &
pids+=($!)
wait_for_file "$work/port" 5
printf '[Server]\nhost=127.0.0.1\nport=%s\n' "$(cat "$work/port")" > "$work/notice.ini"
(cd "$work" && exec "$binary") &
tool=$!
pids+=("$tool")
window=$(wait_window '^Vokra Notice Tool$' 15) || { echo "FAIL: no main window"; exit 1; }

press_in_window "$window" H i Tab Return
for round in 1 2; do
    box=$(wait_window '^Info$' 10) || { fail "round $round: no success box"; break; }
    press_in_window "$box" Return
    for _ in $(seq 1 50); do xdotool search --onlyvisible --name '^Info$' >/dev/null 2>&1 || break; sleep 0.1; done
    # The box is gone; the window has the keyboard again, as a window manager would give it.
    [ "$round" -eq 1 ] && press_in_window "$window" Return
done

for _ in $(seq 1 50); do [ "$(grep -c '^#' "$work/listener.log")" -ge 2 ] && break; sleep 0.1; done
[ "$(grep -c ': notice (7 bytes, code 11): "Hi"$' "$work/listener.log")" -eq 2 ] \
    || fail "listener saw: $(cat "$work/listener.log")"

press_in_window "$window" alt+F4
wait_exit "$tool" 5 || fail "exit after Alt+F4"

finish "send again: Return after the box sends a second notice"
