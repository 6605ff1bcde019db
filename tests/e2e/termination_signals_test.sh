#!/usr/bin/env bash
# SIGTERM, SIGHUP and SIGINT end the real binary as a close does: status 0 and
# no box, whether it is idle, waiting on a send, showing About, showing a
# send's result box, or showing the box of settings that failed to load.
set -uo pipefail
binary=$(realpath "$1")
listener=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

source "$here/e2e-harness.sh"
start_scratch

# A peer that never accepts, for a send that stays pending.
python3 "$here/../support/notice_peer.py" --hold-queue 300 127.0.0.1 "$work/stuck.port" "$work/stuck.log" 300 &
pids+=($!)
wait_for_file "$work/stuck.port" 10 || { echo "FAIL: no stuck peer"; exit 1; }
# A listener that takes every notice.
"$listener" --port 0 --port-file "$work/good.port" --timeout 300 > /dev/null 2>&1 &
pids+=($!)
wait_for_file "$work/good.port" 10 || { echo "FAIL: no listener"; exit 1; }

# run_case SIGNAL STATE: brings the program into STATE, sends SIGNAL, checks the end.
run_case() {
    local signal=$1 state=$2 port box=
    port=$(cat "$work/good.port")
    [ "$state" = pending ] && port=$(cat "$work/stuck.port")
    mkdir -p "$work/$signal-$state"
    # "settings": no notice.ini, so the settings box is up and no window ever comes.
    [ "$state" = settings ] || printf '[Server]\nhost=127.0.0.1\nport=%s\n' "$port" > "$work/$signal-$state/notice.ini"
    (cd "$work/$signal-$state" && exec "$binary") &
    local pid=$!
    pids+=("$pid")
    local window
    if [ "$state" = settings ]; then
        box=Error
    else
        window=$(wait_window '^Vokra Notice Tool$' 15) || { fail "$signal/$state: no main window"; return; }
    fi
    case "$state" in
        pending) press_in_window "$window" H i alt+s; sleep 0.5 ;;
        about) press_in_window "$window" F1; box=About ;;
        result) press_in_window "$window" H i alt+s; box=Info ;;
    esac
    if [ -n "$box" ] && ! wait_window "^$box\$" 10 >/dev/null; then
        fail "$signal/$state: no $box box"
    fi
    kill -s "$signal" "$pid"
    # Until it is gone, no new box may show up.
    for _ in $(seq 1 30); do
        kill -0 "$pid" 2>/dev/null || break
        if [ "$state" != result ] && [ "$state" != settings ] \
            && xdotool search --onlyvisible --name '^(Error|Info)$' >/dev/null 2>&1; then
            fail "$signal/$state: a box appeared"; break
        fi
        sleep 0.1
    done
    wait_exit "$pid" 3; local status=$?
    [ "$status" -eq 124 ] && fail "$signal/$state: still running 3 seconds after the signal"
    [ "$status" -eq 124 ] || [ "$status" -eq 0 ] || fail "$signal/$state: exit status $status"
    # Nothing of ours may be left, the toolkit's own report of a missing file included.
    if xdotool search --name '(Vokra Notice Tool|Error|Info|About)$' >/dev/null 2>&1; then
        fail "$signal/$state: a window is left on the screen"
    fi
}

for signal in TERM HUP INT; do
    for state in idle pending about result settings; do
        run_case "$signal" "$state"
    done
done

finish "signals: TERM, HUP and INT end with status 0 in every state"
