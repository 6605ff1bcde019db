#!/usr/bin/env bash
# The demo on a virtual display: shows the window, saves a screenshot of it,
# closes the tool. Runs in build/run, where run-demo.sh prepared notice.ini.
set -uo pipefail
build=$1
source "$(dirname "$0")/../tests/e2e/xdo-helpers.sh"

"$build/vokra-notice" &
tool=$!
if ! window=$(wait_window '^Vokra Notice Tool$' 20); then
    echo "The tool's window did not appear."
    kill "$tool" 2>/dev/null
    exit 1
fi
sleep 0.5
import -window "$window" screenshot.png
echo "Screenshot of the window: $PWD/screenshot.png"

press_in_window "$window" alt+F4
wait_exit "$tool" 10
status=$?
echo "The tool ended with status $status."
exit $status
