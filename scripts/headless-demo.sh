#!/usr/bin/env bash
# The demo on a virtual display: shows the window, saves a screenshot of it,
# closes the tool. Runs in build/run, where run-demo.sh prepared notice.ini.
set -uo pipefail
build=$1
source "$(dirname "$0")/../tests/e2e/xdo-helpers.sh"

# A screenshot of an earlier run must not pass for this one's.
rm -f screenshot.png

"$build/vokra-notice" &
tool=$!
# The window is the tool's first, found by its process: its title is in the
# user's language.
window=""
for _ in $(seq 1 200); do
    window=$(xdotool search --onlyvisible --pid "$tool" 2>/dev/null | head -n1)
    [ -n "$window" ] && break
    kill -0 "$tool" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$window" ]; then
    echo "The tool's window did not appear."
    kill "$tool" 2>/dev/null
    exit 1
fi
sleep 0.5
# Type a sample notice and send it to the demo listener.
press_in_window "$window" H e l l o space f r o m space t h e space d e m o exclam
sleep 0.3
press_in_window "$window" alt+s
if box=$(wait_window '^(Info|Error)$' 15); then
    sleep 0.5
    # Both windows sit in the middle of the screen.
    import -window root png:- | convert - -gravity center -crop 640x400+0+0 +repage screenshot.png
    echo "Screenshot of the window and the result box: $PWD/screenshot.png"
    press_in_window "$box" Return
else
    import -window "$window" screenshot.png
    echo "No result box appeared. Screenshot of the window: $PWD/screenshot.png"
fi
sleep 0.5
echo "The demo listener received:"
tail -n +2 listener.log | sed 's/^/    /'

press_in_window "$window" alt+F4
wait_exit "$tool" 10
status=$?
echo "The tool ended with status $status."
exit $status
