# Shared by the tests of the installed package: a scratch folder, and the
# installed demo listener on a loopback port of the system's choosing.
set -uo pipefail
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
work=$(mktemp -d "${AUTOPKGTEST_TMP:-${TMPDIR:-/tmp}}/vokra-notice.XXXXXX")
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; rm -rf "$work"' EXIT

# start_listener CONNECTIONS: the listener's port in $port, its report in $work/listener.log.
start_listener() {
    /usr/bin/vokra-notice-listener --port 0 --port-file "$work/port" --max-connections "$1" \
        --timeout 60 > "$work/listener.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
    port=$(cat "$work/port" 2>/dev/null) || { echo "FAIL: the listener did not start" >&2; exit 1; }
}

# wait_report N: until the listener has reported its N-th connection (5 s at most).
wait_report() {
    for _ in $(seq 1 50); do grep -q "^#$1 " "$work/listener.log" && return 0; sleep 0.1; done
    return 1
}

# received N TEXT: the listener's N-th connection brought the notice TEXT.
received() {
    wait_report "$1"
    grep -qE "^#$1 from 127\.0\.0\.1:[0-9]+: notice \([0-9]+ bytes, code 11\): \"$2\"\$" "$work/listener.log"
}

finish() {
    [ "$failures" -eq 0 ] && echo "$*" && exit 0
    exit 1
}
