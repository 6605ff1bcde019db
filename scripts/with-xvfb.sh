#!/usr/bin/env bash
# Runs a command on a private virtual display and stops the display afterwards.
# Usage: with-xvfb.sh COMMAND [ARGS...]   (exit status is the command's)
set -uo pipefail
# Nothing the command starts (the display included) outlives it.
if [ "${VOKRA_REAPED:-}" != "$PPID" ]; then
    exec python3 "$(dirname "$0")/run-reaped.py" "$0" "$@"
fi

fdfile=$(mktemp)
# -noreset: by default the server resets whenever its last client leaves, and
# a program that connects during that reset fails with "Unable to initialize
# GTK+" (seen between two real-binary runs of one test).
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fdfile" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; rm -f "$fdfile"' EXIT

# Xvfb writes its display number once it accepts clients.
for _ in $(seq 1 100); do
    [ -s "$fdfile" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { echo "Xvfb failed to start" >&2; exit 1; }
    sleep 0.1
done
[ -s "$fdfile" ] || { echo "Xvfb did not start within 10 seconds" >&2; exit 1; }

export DISPLAY=":$(head -n1 "$fdfile")"
"$@"
