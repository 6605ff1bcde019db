#!/usr/bin/env bash
# The real window at a name with two addresses (under
# tests/support/private-resolver.sh ipv6, two.test): the first refuses, the
# second listens. One box, "Info", and the notice arrives at the second.
set -uo pipefail
binary=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

source "$here/e2e-harness.sh"
start_scratch

mapfile -t order < <(addresses_of two.test)
second=${order[1]:-}
[ -n "$second" ] || { echo "FAIL: two.test does not have two addresses"; exit 1; }

start_notice_peer second "$second"
printf '[Server]\nhost=two.test\nport=%s\n' "$(cat "$work/second.port")" > "$work/notice.ini"
(cd "$work" && exec "$binary") &
tool=$!
pids+=("$tool")
window=$(wait_window '^Vokra Notice Tool$' 15) || { echo "FAIL: no main window"; exit 1; }

press_in_window "$window" H i alt+s
if box=$(wait_window '^(Info|Error)$' 10); then
    title=$(xdotool getwindowname "$box")
    [ "$title" = Info ] || fail "the box is '$title', not Info"
    press_in_window "$box" Return
else
    fail "no result box"
fi
wait_for_file "$work/second.log" 5
[ "$(cat "$work/second.log" 2>/dev/null)" = 07000b00486900 ] \
    || fail "the listener at $second got '$(cat "$work/second.log" 2>/dev/null)'"

press_in_window "$window" alt+F4
wait_exit "$tool" 5 || fail "exit after Alt+F4"

finish "several addresses, window: the second address took the notice"
