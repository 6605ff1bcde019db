#!/usr/bin/env bash
# The real binary sending: a notice reaches the demo listener and the success
# box is shown; a send stuck connecting ends at once, with status 0, when the
# window is closed.
set -uo pipefail
binary=$(realpath "$1")
listener=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

source "$here/e2e-harness.sh"
start_scratch

start_tool() { # PORT
    printf '[Server]\nhost=127.0.0.1\nport=%s\n' "$1" > "$work/notice.ini"
    (cd "$work" && exec "$binary") &
    tool=$!
    pids+=("$tool")
    window=$(wait_window '^Vokra Notice Tool$' 15) || { fail "no main window"; return 1; }
}

# 1. A notice arrives.
"$listener" --port 0 --port-file "$work/port" --max-connections 1 --timeout 60 > "$work/listener.log" 2>&1 &
pids+=($!)
wait_for_file "$work/port" 5
if start_tool "$(cat "$work/port")"; then
    press_in_window "$window" H e l l o alt+s
    if box=$(wait_window '^Info$' 15); then
        press_in_window "$box" Return
    else
        fail "no success box"
    fi
    for _ in $(seq 1 50); do grep -q '^#1 ' "$work/listener.log" && break; sleep 0.1; done
    grep -q '^#1 from 127.0.0.1:[0-9]*: notice (10 bytes, code 11): "Hello"$' "$work/listener.log" \
        || fail "listener saw: $(cat "$work/listener.log")"
    press_in_window "$window" alt+F4
    wait_exit "$tool" 10; status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after a send"
fi

# 2. Closing while the connection hangs: a second press does nothing, and the
#    program ends at once (the connection alone would wait 600 seconds).
python3 "$here/../support/notice_peer.py" --hold-queue 60 127.0.0.1 "$work/peer.port" "$work/peer.log" 60 &
pids+=($!)
wait_for_file "$work/peer.port" 10
if start_tool "$(cat "$work/peer.port")"; then
    press_in_window "$window" alt+s
    sleep 1
    press_in_window "$window" alt+s
    sleep 0.5
    press_in_window "$window" alt+F4
    wait_exit "$tool" 3; status=$?
    [ "$status" -eq 0 ] || fail "exit status $status when closed during a hanging send"
    if xdotool search --onlyvisible --name '^(Error|Info)$' >/dev/null 2>&1; then
        fail "a result box appeared after the close"
    fi
fi

# 3. The keyboard keeps Send: Tab to it, Return sends, Return dismisses the
#    box, and a third Return sends again from where the focus was.
rm -f "$work/port"
"$listener" --port 0 --port-file "$work/port" --max-connections 2 --timeout 60 > "$work/listener3.log" 2>&1 &
pids+=($!)
wait_for_file "$work/port" 5
if start_tool "$(cat "$work/port")"; then
    press_in_window "$window" H i Tab Return
    if box=$(wait_window '^Info$' 15); then
        press_in_window "$box" Return
        sleep 0.5
        press_in_window "$window" Return
        if box=$(wait_window '^Info$' 15); then
            press_in_window "$box" Return
        else
            fail "a Return after the first box did not send again"
        fi
    else
        fail "no success box after Tab and Return"
    fi
    for _ in $(seq 1 50); do grep -q '^#2 ' "$work/listener3.log" && break; sleep 0.1; done
    [ "$(grep -c 'notice (7 bytes, code 11): "Hi"$' "$work/listener3.log")" -eq 2 ] \
        || fail "listener saw: $(cat "$work/listener3.log")"
    press_in_window "$window" alt+F4
    wait_exit "$tool" 10 >/dev/null
fi

# 4. A press doubled (Alt+S twice, as fast as keys go) is one send, one box.
rm -f "$work/port"
"$listener" --port 0 --port-file "$work/port" --timeout 60 > "$work/listener4.log" 2>&1 &
pids+=($!)
wait_for_file "$work/port" 5
if start_tool "$(cat "$work/port")"; then
    xdotool windowfocus --sync "$window" 2>/dev/null
    xdotool key --clearmodifiers --delay 30 alt+s alt+s
    if box=$(wait_window '^Info$' 15); then
        press_in_window "$box" Return
    else
        fail "no success box after a doubled press"
    fi
    sleep 1
    xdotool search --onlyvisible --name '^(Error|Info)$' >/dev/null 2>&1 && fail "a second box after a doubled press"
    count=$(grep -c '^#[0-9]* ' "$work/listener4.log")
    [ "$count" -eq 1 ] || fail "a doubled press sent $count notices: $(cat "$work/listener4.log")"
    press_in_window "$window" alt+F4
    wait_exit "$tool" 10 >/dev/null
fi

finish "send: all cases passed"
