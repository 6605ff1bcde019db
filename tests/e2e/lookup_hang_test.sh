#!/usr/bin/env bash
# The real binary while its host's name lookup hangs (run under
# tests/support/private-resolver.sh silent): F1 still opens About, and Alt+F4
# ends the program at once with status 0 and no result box.
set -uo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

source "$here/e2e-harness.sh"
start_scratch

printf '[Server]\nhost=hangs.example\nport=9000\n' > "$work/notice.ini"
(cd "$work" && exec "$binary") &
tool=$!
pids+=("$tool")
window=$(wait_window '^Vokra Notice Tool$' 15) || { echo "FAIL: no main window"; exit 1; }

press_in_window "$window" alt+s
sleep 1 # the lookup is under way, and the resolver will not answer for 10 s
start=$(date +%s%N)
press_in_window "$window" F1
if about=$(wait_window '^About$' 3); then
    echo "About after $(( ($(date +%s%N) - start) / 1000000 )) ms of a hanging lookup"
    press_in_window "$about" Return
else
    fail "F1 did nothing while the lookup hung"
fi
sleep 0.3
start=$(date +%s%N)
press_in_window "$window" alt+F4
wait_exit "$tool" 3; status=$?
[ "$status" -eq 0 ] || fail "exit status $status when closed during a hanging lookup"
echo "ended $(( ($(date +%s%N) - start) / 1000000 )) ms after Alt+F4"
if xdotool search --onlyvisible --name '^(Error|Info)$' >/dev/null 2>&1; then
    fail "a result box appeared after the close"
fi

finish "lookup hang: all cases passed"
