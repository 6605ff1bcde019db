#!/usr/bin/env bash
# Runs a command inside a private D-Bus session, where the accessibility bus
# and its registry start on demand, so GTK programs started by the command
# show up to AT-SPI. Usage: run-with-atspi.sh COMMAND [ARGS...]
set -uo pipefail
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
# A session bus of our own: nothing from the caller's desktop leaks in, and
# the bus and what it started end with the command.
unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS NO_AT_BRIDGE
export GTK_A11Y=atk
exec dbus-run-session -- "$@" 2> >(grep -v 'Failed to set fd limit' >&2)
