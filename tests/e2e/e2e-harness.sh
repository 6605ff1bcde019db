# Shared by the real-binary shell tests. Needs no display, so the
# command-line tests source it too.

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# start_scratch: an empty $work, and on exit every process in $pids killed,
# each command in $at_exit run (wineserver -k, say) and $work removed.
start_scratch() {
    work=$(mktemp -d)
    pids=()
    at_exit=()
    trap 'kill "${pids[@]}" 2>/dev/null; for command in "${at_exit[@]}"; do eval "$command"; done; rm -rf "$work"' EXIT
}

# wait_for_file FILE SECONDS: until FILE has something in it; 1 on time-out
wait_for_file() {
    local file=$1 seconds=$2
    for _ in $(seq 1 $((seconds * 10))); do
        [ -s "$file" ] && return 0
        sleep 0.1
    done
    return 1
}

# start_notice_peer NAME ADDRESS [PORT [NETNS]]: a notice service on ADDRESS
# (IPv4 or IPv6; tests/support/notice_peer.py), on PORT (default: any) inside
# network namespace NETNS (default: this one), its port in $work/NAME.port, one
# line of hex per connection in $work/NAME.log, its process in $peer_pid.
# Exits 77 where ADDRESS cannot be listened on.
start_notice_peer() {
    local name=$1 address=$2 port=${3:-0} in=()
    [ -n "${4:-}" ] && in=(ip netns exec "$4")
    "${in[@]}" python3 "$(dirname "${BASH_SOURCE[0]}")/../support/notice_peer.py" "$address" \
        "$work/$name.port" "$work/$name.log" 60 "$port" > "$work/$name.out" 2>&1 &
    peer_pid=$!
    pids+=("$peer_pid")
    if ! wait_for_file "$work/$name.port" 5; then
        grep -h SKIP "$work/$name.out" && exit 77
        echo "FAIL: the listener on $address did not start: $(cat "$work/$name.out")"
        exit 1
    fi
    touch "$work/$name.log"
}

# finish MESSAGE: exit 0 with MESSAGE if nothing failed, else exit 1
# addresses_of NAME: NAME's IPv4 addresses, one a line, in the order the C
# library's resolver gives them (it may sort what a name server sent).
addresses_of() {
    python3 -c '
import socket, sys
seen = []
for entry in socket.getaddrinfo(sys.argv[1], 9, socket.AF_INET, socket.SOCK_STREAM):
    if entry[4][0] not in seen:
        seen.append(entry[4][0])
print("\n".join(seen))' "$1"
}

finish() {
    [ "$failures" -eq 0 ] && echo "$*" && exit 0
    exit 1
}
