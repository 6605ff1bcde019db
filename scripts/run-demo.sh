#!/usr/bin/env bash
# Starts the tool in build/run against the bundled demo listener on loopback.
# Without a display it runs everything on a virtual one and leaves a
# screenshot instead of a window.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
run="$build/run"
mkdir -p "$run"
cd "$run"

rm -f listener.port
"$build/vokra-notice-listener" --port 0 --port-file listener.port > listener.log 2>&1 &
listener=$!
trap 'kill "$listener" 2>/dev/null; wait "$listener" 2>/dev/null' EXIT
for _ in $(seq 1 50); do [ -s listener.port ] && break; sleep 0.1; done
[ -s listener.port ] || { echo "the demo listener did not start:"; cat listener.log; exit 1; }
port=$(cat listener.port)
printf '[Server]\nhost=127.0.0.1\nport=%s\n' "$port" > notice.ini
echo "Demo listener on 127.0.0.1:$port (its output: $run/listener.log)"
echo "Settings: $run/notice.ini"

if [ -n "${DISPLAY:-}" ]; then
    tail -n +2 -f listener.log &
    tailer=$!
    "$build/vokra-notice"
    status=$?
    kill "$tailer" 2>/dev/null
    exit $status
fi

echo "No display (DISPLAY is unset): running the tool on a virtual display instead."
# Not exec: the EXIT trap above must still stop the listener.
"$here/with-xvfb.sh" "$here/headless-demo.sh" "$build"
