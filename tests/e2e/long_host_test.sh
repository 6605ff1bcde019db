#!/usr/bin/env bash
# A 10 MB host in notice.ini: the window appears about as fast as with a short
# host, shows a bounded prefix of it, and Alt+F4 ends the program promptly.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

source "$(dirname "$0")/e2e-harness.sh"
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -9 "$pid" 2>/dev/null; rm -rf "$work"' EXIT

now_ms() { date +%s%3N; }

# time_to_window HOST_FILE: sets `took` to the milliseconds from start to the
# window mapped, and `pid` and `window`; leaves the program running.
time_to_window() {
    { printf '[Server]\nhost='; cat "$1"; printf '\nport=9000\n'; } > "$work/notice.ini"
    local start; start=$(now_ms)
    (cd "$work" && exec "$binary" > /dev/null) &
    pid=$!
    window=$(wait_window '^Vokra Notice Tool$' 60) || { fail "no window for $(wc -c < "$1") byte host"; return 1; }
    took=$(( $(now_ms) - start ))
}

close_promptly() { # LABEL
    local start; start=$(now_ms)
    press_in_window "$window" alt+F4
    # What a person waits for is the window going away.
    for _ in $(seq 1 100); do
        xdotool search --onlyvisible --name '^Vokra Notice Tool$' >/dev/null 2>&1 || break
        sleep 0.05
    done
    local took=$(( $(now_ms) - start ))
    wait_exit "$pid" 10; local status=$?
    pid=
    [ "$status" -eq 0 ] || fail "$1: exit status $status after Alt+F4"
    # press_in_window itself waits 0.2 s for the focus.
    [ "$took" -lt 1500 ] || fail "$1: the window stayed $took ms after Alt+F4"
}

printf 'notice-server.example.com' > "$work/short"
head -c $((10 * 1024 * 1024)) /dev/zero | tr '\0' 'a' > "$work/huge"

# The slower of two short starts is the yardstick (the first start warms caches).
time_to_window "$work/short" && close_promptly "short host"
short=$took
time_to_window "$work/short" && close_promptly "short host"
[ "$took" -gt "$short" ] && short=$took
time_to_window "$work/huge" || exit 1
huge=$took
echo "window after ${short} ms with a short host, ${huge} ms with a 10 MB host"
# Reading 10 MB of settings costs some tens of ms; laying it out cost seconds.
[ "$huge" -le $(( short * 2 + 500 )) ] || fail "10 MB host: window after $huge ms (short host: $short ms)"

# The label shows a bounded prefix: the window's memory stays modest.
rss_kb=$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")
[ "$rss_kb" -lt $((300 * 1024)) ] || fail "10 MB host: ${rss_kb} kB resident"
close_promptly "10 MB host"

finish "long host: window as fast as with a short host, Alt+F4 prompt"
