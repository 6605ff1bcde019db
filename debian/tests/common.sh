# Shared by the tests of the installed package, which run in the unpacked
# source: the project's test harness (fail, finish, a scratch $work), and the
# installed demo listener on a loopback port of the system's choosing.
tests=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../tests" && pwd)
export TMPDIR=${AUTOPKGTEST_TMP:-${TMPDIR:-/tmp}}
set -uo pipefail
source "$tests/e2e/e2e-harness.sh"
start_scratch

# start_listener CONNECTIONS: the listener's port in $port, its report in $work/listener.log.
start_listener() {
    /usr/bin/vokra-notice-listener --port 0 --port-file "$work/port" --max-connections "$1" \
        --timeout 60 > "$work/listener.log" 2>&1 &
    pids+=($!)
    wait_for_file "$work/port" 5 || { echo "FAIL: the listener did not start"; exit 1; }
    port=$(cat "$work/port")
}

# received N TEXT: the listener's N-th connection (within 5 s) brought the notice TEXT.
received() {
    for _ in $(seq 1 50); do grep -q "^#$1 " "$work/listener.log" && break; sleep 0.1; done
    grep -qE "^#$1 from 127\.0\.0\.1:[0-9]+: notice \([0-9]+ bytes, code 11\): \"$2\"\$" "$work/listener.log"
}
