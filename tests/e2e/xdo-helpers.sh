# Shared by the real-binary tests: bounded waits on X windows by title.

# wait_window TITLE_REGEX SECONDS -> prints the first matching window id
wait_window() {
    local pattern=$1 seconds=$2 id
    for _ in $(seq 1 $((seconds * 10))); do
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n1)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}

# press_in_window ID KEY...: gives the window the keyboard, then types.
press_in_window() {
    local id=$1; shift
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    sleep 0.2
    xdotool key --clearmodifiers "$@"
}

# wait_exit PID SECONDS -> returns the process's status, or 124 on time-out
wait_exit() {
    local pid=$1 seconds=$2
    for _ in $(seq 1 $((seconds * 10))); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"; return $?
        fi
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    return 124
}
