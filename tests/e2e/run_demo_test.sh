#!/usr/bin/env bash
# `make run` without a display: the demo runs on a virtual display and ends,
# in any language the tool speaks, and the demo listener it started ends with
# it. A run whose window never came leaves no screenshot of an earlier one.
# Usage: run_demo_test.sh TOOL LISTENER
set -uo pipefail
tool=$(realpath "$1")
listener=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/e2e-harness.sh"
start_scratch

# A build directory of its own, so the demo's run/ folder lands in the scratch.
mkdir "$work/build"
ln -s "$tool" "$work/build/vokra-notice"
ln -s "$listener" "$work/build/vokra-notice-listener"
ours="$work/build/vokra-notice-listener"
trap 'pkill -KILL -f "^$ours " 2>/dev/null; rm -rf "$work"' EXIT

env -u DISPLAY LANGUAGE=de timeout 120 "$here/../../scripts/run-demo.sh" "$work/build" > "$work/demo.log" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "the demo ended with status $status: $(cat "$work/demo.log")"
grep -q 'notice (25 bytes, code 11): "Hello from the demo!"' "$work/build/run/listener.log" \
    || fail "the listener did not report the demo's notice: $(cat "$work/build/run/listener.log")"

# The listener goes with the demo (its port file names where it listened).
port=$(cat "$work/build/run/listener.port")
gone=false
for _ in $(seq 1 20); do
    pgrep -f "^$ours " > /dev/null || { gone=true; break; }
    sleep 0.1
done
$gone || fail "the demo listener is still running after the demo ended"
python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1)' "$port" 2> /dev/null \
    && fail "something still listens on the demo's port $port"

[ -s "$work/build/run/screenshot.png" ] || fail "the German demo left no screenshot"

# A tool that shows no window: the demo fails, without the last screenshot.
rm "$work/build/vokra-notice"
printf '#!/bin/sh\nexit 0\n' > "$work/build/vokra-notice"
chmod +x "$work/build/vokra-notice"
env -u DISPLAY timeout 120 "$here/../../scripts/run-demo.sh" "$work/build" > "$work/demo.log" 2>&1 \
    && fail "the demo succeeded without a window: $(cat "$work/demo.log")"
grep -q "The tool's window did not appear." "$work/demo.log" || fail "no word of the missing window: $(cat "$work/demo.log")"
[ -e "$work/build/run/screenshot.png" ] && fail "the screenshot of the run before is still there"

finish "make run without a display, in German: the listener ends with the demo; no window, no screenshot"
