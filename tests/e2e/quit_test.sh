#!/usr/bin/env bash
# The real binary with good settings: after some typing (past what a notice
# holds), Alt+F4 ends it promptly with status 0 and no box asking anything.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/xdo-helpers.sh"
source "$(dirname "$0")/e2e-harness.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
start_scratch

printf '[Server]\nhost=127.0.0.1\nport=9\n' > "$work/notice.ini"
(cd "$work" && exec "$binary") &
pid=$!
pids+=("$pid")

id=$(wait_window '^Vokra Notice Tool$' 15) || { fail "no main window"; finish; }
xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
sleep 0.2
# 140 characters: the last ones ring the bell and are cut away.
xdotool type --delay 10 "$(printf 'Server restart at noon. %.0s' 1 2 3 4 5 6)"
kill -0 "$pid" 2>/dev/null || { fail "ended while typing"; finish; }

press_in_window "$id" alt+F4

# Until it is gone, no other window of ours may show up (a question, say).
for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
        name=$(xdotool getwindowname "$w" 2>/dev/null)
        [ "$name" = "Vokra Notice Tool" ] || [ -z "$name" ] || { fail "a window appeared: '$name'"; finish; }
    done
    sleep 0.1
done

wait_exit "$pid" 1; status=$?
if [ "$status" -eq 124 ]; then
    fail "still running 10 seconds after Alt+F4"
elif [ "$status" -ne 0 ]; then
    fail "exit status $status"
fi
finish "quit: ended with status 0"
