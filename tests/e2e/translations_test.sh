#!/usr/bin/env bash
# The real binary in other languages: it finds its catalogues beside itself in
# the build tree and under share/locale once installed, chooses the language
# from the environment without the locale being installed, says nothing about
# a language it lacks, and sends 'é€' as UTF-8 bytes under a UTF-8 locale,
# installed or not. The locales are the test's own (LOCPATH): de_DE.UTF-8 and
# ja_JP.UTF-8 are installed, de_AT.UTF-8 is not.
#   translations_test.sh BINARY LISTENER BUILD_DIR
set -uo pipefail
binary=$(realpath "$1")
listener=$(realpath "$2")
build=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }
[ -n "${LOCPATH:-}" ] || { echo "needs the test's own locales (LOCPATH)"; exit 1; }

source "$here/e2e-harness.sh"
start_scratch
printf '[Server]\nhost=127.0.0.1\nport=9\n' > "$work/notice.ini"

# start PROGRAM VAR=VALUE...: the program under only those locale variables;
# sets $tool and $window.
start() {
    local program=$1; shift
    (cd "$work" && exec env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE -u LANG "$@" "$program") &
    tool=$!
    pids+=("$tool")
    window=""
    for _ in $(seq 1 150); do
        window=$(xdotool search --onlyvisible --pid "$tool" 2>/dev/null | head -n1)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    return 1
}

stop() {
    press_in_window "$window" alt+F4
    wait_exit "$tool" 10 >/dev/null || fail "the program did not end after Alt+F4 ($*)"
}

# 1. The title in the language asked for; English, without a word, otherwise.
check_title() { # EXPECTED PROGRAM VAR=VALUE...
    local expected=$1; shift
    if ! start "$@"; then
        fail "no window under ${*:2}"
        return
    fi
    sleep 0.5
    local title
    title=$(xdotool getwindowname "$window")
    [ "$title" = "$expected" ] || fail "under ${*:2} the title is '$title', not '$expected'"
    local windows
    windows=$(xdotool search --onlyvisible --pid "$tool" 2>/dev/null | wc -l)
    [ "$windows" -eq 1 ] || fail "under ${*:2} $windows windows appeared (a warning box?)"
    stop "${*:2}"
}
check_title 'Vokra-Mitteilungstool' "$binary" LANGUAGE=de
check_title 'Vokra 通知ツール' "$binary" LANG=ja_JP.UTF-8
check_title 'Vokra Notice Tool' "$binary" LANGUAGE=xx LANG=C.UTF-8
check_title 'Vokra Notice Tool' "$binary"

# 2. Installed: <prefix>/bin/../share/locale.
prefix=$work/prefix
if cmake --install "$build" --prefix "$prefix" >/dev/null; then
    check_title 'Уведомления Vokra' "$prefix/bin/vokra-notice" LANGUAGE=ru
else
    fail "cmake --install"
fi

# 3. 'é€' typed under a UTF-8 locale, sent by Alt+S ("&Senden"): UTF-8 bytes,
#    whether the locale is installed or not.
send_eacute_euro() { # VAR=VALUE...
    # The listener in the C locale shows each byte from 0x80 up as \xHH.
    LC_ALL=C "$listener" --port 0 --port-file "$work/port" --max-connections 1 --timeout 60 > "$work/listener.log" 2>&1 &
    pids+=($!)
    wait_for_file "$work/port" 5
    printf '[Server]\nhost=127.0.0.1\nport=%s\n' "$(cat "$work/port")" > "$work/notice.ini"
    rm -f "$work/port"
    if ! start "$binary" "$@"; then
        fail "no window under $*"
        return
    fi
    press_in_window "$window" ctrl+a
    xdotool type --delay 100 'é€'
    sleep 0.3
    press_in_window "$window" alt+s
    local box
    if box=$(wait_window '^Info$' 15); then
        press_in_window "$box" Return
    else
        fail "no success box under $*"
    fi
    for _ in $(seq 1 50); do grep -q '^#1 ' "$work/listener.log" && break; sleep 0.1; done
    grep -qF 'notice (10 bytes, code 11): "\xC3\xA9\xE2\x82\xAC"' "$work/listener.log" \
        || fail "under $* the listener saw: $(cat "$work/listener.log")"
    stop "$*"
}
send_eacute_euro LANG=de_AT.UTF-8
send_eacute_euro LANG=de_DE.UTF-8

finish "translations: all cases passed"
