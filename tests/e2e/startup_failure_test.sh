#!/usr/bin/env bash
# The real binary without usable settings: its box, then the toolkit's report
# of the failed open, then a quiet exit with status 0; never a main window.
set -uo pipefail
binary=$(realpath "$1")
source "$(dirname "$0")/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

source "$(dirname "$0")/e2e-harness.sh"

# run_case NAME INI_CONTENT|-|FIFO|DIRECTORY EXPECTED_BOX_TITLES...
run_case() {
    local name=$1 ini=$2; shift 2
    local dir; dir=$(mktemp -d)
    case $ini in
        -) ;;
        FIFO) mkfifo "$dir/notice.ini" ;;           # no writer: opening it would wait for ever
        DIRECTORY) mkdir "$dir/notice.ini" ;;
        *) printf '%b' "$ini" > "$dir/notice.ini" ;;
    esac
    (cd "$dir" && exec "$binary" --ignored-argument) &
    local pid=$!

    for title in "$@"; do
        local id
        if ! id=$(wait_window "^${title}\$" 15); then
            fail "$name: no '$title' box"; break
        fi
        if xdotool search --name '^Vokra Notice Tool$' >/dev/null 2>&1; then
            fail "$name: main window appeared"
        fi
        # One box at a time, in order: nothing else may be up yet.
        sleep 0.3
        if [ "$(xdotool search --onlyvisible --name 'Error$' 2>/dev/null | wc -l)" -ne 1 ]; then
            fail "$name: more than one box at once while '$title' is up"
        fi
        press_in_window "$id" Return
        for _ in $(seq 1 50); do
            xdotool getwindowname "$id" >/dev/null 2>&1 || break
            xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | grep -qx "$id" || break
            sleep 0.1
        done
    done

    wait_exit "$pid" 15; local status=$?
    [ "$status" -eq 0 ] || fail "$name: exit status $status"
    rm -rf "$dir"
    echo "$name: done"
}

run_case missing_file - "Error" "Vokra-notice Error"
run_case malformed_file '[Server]\nname=x\n' "Error"
run_case fifo FIFO "Error"
run_case directory DIRECTORY "Error"

finish "startup failure: all cases passed"
