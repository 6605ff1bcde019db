#!/usr/bin/env bash
# The real vokra-notice.exe under wine on the test display, driven by keys
# (xdotool) and looked at through Windows' own eyes (window_probe.exe).
#
#   wine_e2e_test.sh CASE BUILD_DIR
#
# BUILD_DIR holds vokra-notice.exe, the installer, tests/windows/window_probe.exe
# and the wine prefix. Screenshots go to BUILD_DIR/tests/windows/screenshots/.
# Cases: window send refused missing_ini cp1252 dpi144 installer installer_running
#        installer_ask send_cli
set -uo pipefail
case_name=$1
build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
source "$project/tests/e2e/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display"; exit 1; }

program=$build/vokra-notice.exe
probe=$build/tests/windows/window_probe.exe
export WINEPREFIX=$build/wine-prefix
wine_run() { "$project/windows/wine-run.sh" "$WINEPREFIX" "$@"; }
shots=$build/tests/windows/screenshots
mkdir -p "$shots"

source "$project/tests/e2e/e2e-harness.sh"
start_scratch
at_exit+=("wineserver -k 2>/dev/null")

# Without a window manager wine puts message boxes partly off-screen and
# keeps the focus on the main window. The root window's mark outlives a
# window manager that has ended, so its check window must still exist.
wm_running() {
    local id
    id=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -o '0x[0-9a-f]*')
    [ -n "$id" ] && xprop -id "$id" _NET_WM_NAME >/dev/null 2>&1
}
if ! wm_running; then
    openbox --sm-disable >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1 50); do wm_running && break; sleep 0.1; done
    wm_running || { echo "FAIL: no window manager"; exit 1; }
fi
# The prefix first, so the first start is not timed with wineboot in it.
wine_run cmd /c exit 0 >/dev/null 2>&1 || { echo "FAIL: no wine prefix"; exit 1; }

write_ini() { printf '[Server]\r\nhost=127.0.0.1\r\nport=%s\r\n' "$1" > "$work/notice.ini"; }

# A loopback port nothing listens on.
unused_port() {
    python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# start_tool [ENV=VALUE...]: starts the program in $work; sets $tool and $window.
start_tool() {
    local started
    started=$(date +%s%N)
    (cd "$work" && exec env "$@" "$project/windows/wine-run.sh" "$WINEPREFIX" "$program") &
    tool=$!
    pids+=("$tool")
    window=$(wait_window '^Vokra Notice Tool$' 60) || { fail "no main window"; return 1; }
    echo "start to window: $(( ($(date +%s%N) - started) / 1000000 )) ms"
}

# probe_is KEY EXPECTED: one line of the probe's report.
probe_is() {
    local got
    got=$(grep "^$1 " "$work/probe.txt" | cut -d' ' -f2-)
    [ "$got" = "$2" ] || fail "$1 is '$got', expected '$2'"
}

probe_window() {
    wine_run "$probe" "Vokra Notice Tool" 20 > "$work/probe.txt" 2>/dev/null
    tr -d '\r' < "$work/probe.txt" > "$work/probe.clean" && mv "$work/probe.clean" "$work/probe.txt"
    sed 's/^/    probe: /' "$work/probe.txt"
}

screenshot() { import -window root "$shots/$1.png" 2>/dev/null; }

quit_tool() {
    press_in_window "$window" alt+F4
    wait_exit "$tool" 15; local status=$?
    [ "$status" -eq 0 ] || fail "exit status $status after Alt+F4"
}

# send_and_capture KEYS...: types into a fresh window, presses Send, expects
# the Info box, and leaves what the peer received (hex) in $received.
send_and_capture() {
    python3 "$here/../support/notice_peer.py" 127.0.0.1 "$work/port" "$work/received" 60 &
    pids+=($!)
    wait_for_file "$work/port" 5
    write_ini "$(cat "$work/port")"
    start_tool "${tool_env[@]}" || return 1
    press_in_window "$window" "$@"
    sleep 0.3
    press_in_window "$window" alt+s
    if box=$(wait_window '^Info$' 20); then
        screenshot "$case_name-info"
        press_in_window "$box" Return
    else
        fail "no Info box"
    fi
    wait_for_file "$work/received" 10
    received=$(cat "$work/received" 2>/dev/null)
    quit_tool
}
tool_env=()

# The installed layout in this prefix, emptied; the installer in $setup.
installed_layout() {
    setup=$(ls "$build"/vokra-notice-*-setup.exe | head -n1)
    user=$(id -un)
    profile=$WINEPREFIX/drive_c/users/$user
    install_dir="$profile/AppData/Local/Programs/Vokra Notice Tool"
    settings_dir="$profile/AppData/Roaming/Vokra Notice Tool"
    shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vokra Notice Tool.lnk"
    key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VokraNoticeTool'
    # A catalogue an older version shipped and this one does not: an upgrade
    # removes it, and a run that must change nothing leaves it.
    stale="$install_dir/locale/xx/LC_MESSAGES/vokra-notice.mo"
    rm -rf "$install_dir" "$settings_dir"
    wine_run reg delete "$key" /f >/dev/null 2>&1
}

# install_with_stale: a silent install, then the stale catalogue beside it.
install_with_stale() {
    wine_run "$setup" /S; local status=$?
    [ "$status" -eq 0 ] || fail "silent install ended with status $status"
    mkdir -p "$(dirname "$stale")" && echo old > "$stale"
}

# The uninstaller, waited for, as the README tells: in place (_?=) it does its
# work before it returns, with its status, and leaves itself and the folder.
# From cmd, so that _?= reaches it unquoted.
uninstall_and_wait() {
    printf '%s\r\n' '@"%LOCALAPPDATA%\Programs\Vokra Notice Tool\uninstall.exe" /S _?=%LOCALAPPDATA%\Programs\Vokra Notice Tool' \
        '@exit /b %errorlevel%' > "$WINEPREFIX/drive_c/vokra-uninstall.bat"
    wine_run cmd /c 'C:\vokra-uninstall.bat'
}

# start_installed: the installed program, in $work with a notice.ini.
start_installed() {
    write_ini "$(unused_port)"
    program="$install_dir/vokra-notice.exe" start_tool
}

# nothing_changed WHAT: the installation is as it was before WHAT.
nothing_changed() {
    [ -f "$stale" ] || fail "$1 removed files of the installed version"
    for f in "$install_dir/vokra-notice.exe" "$install_dir/uninstall.exe" "$shortcut"; do
        [ -f "$f" ] || fail "$1 removed ${f#"$profile/"}"
    done
    wine_run reg query "$key" >/dev/null 2>&1 || fail "$1 removed the Apps & features entry"
}

case $case_name in
window)
    # Appears with its size, its icon and a named text box; Alt+F4 ends it.
    write_ini "$(unused_port)"
    if start_tool; then
        sleep 0.5
        probe_window
        # The client size as the layout file gives it.
        probe_is client "$(sed -n 's/^VOKRA_LAYOUT(client, *[0-9]*, *[0-9]*, *\([0-9]*\), *\([0-9]*\))$/\1x\2/p' \
            "$project/app/WindowLayout.def")"
        probe_is dpi 96
        probe_is message_name Message
        python3 "$here/window_icon_check.py" "$window" "$project/resources/icons" \
            || fail "the window does not carry the application icon"
        screenshot window
        quit_tool
    fi
    ;;
send)
    send_and_capture H e l l o
    [ "$received" = "0a000b0048656c6c6f00" ] || fail "the listener received '$received'"
    ;;
cp1252)
    # Western European Windows: é is one byte; a letter the code page lacks
    # is '?', never a best-fit look-alike (ā would become a).
    tool_env=(LC_ALL=en_US.UTF-8)
    # (ā by its code: wine turns only Latin-1 key names into letters here.)
    python3 "$here/bind_keysyms.py" eacute U0101 || fail "cannot bind é and ā to keys"
    send_and_capture eacute U0101
    [ "$received" = "07000b00e93f00" ] || fail "éā went out as '$received'"
    ;;
refused)
    write_ini "$(unused_port)"
    if start_tool; then
        press_in_window "$window" H i alt+s
        if box=$(wait_window '^Error$' 30); then
            screenshot refused
            press_in_window "$box" Return
        else
            fail "no Error box"
        fi
        quit_tool
    fi
    ;;
missing_ini)
    # The program's box, then the toolkit's report of the failed open, then
    # the end with status 0; the main window never appears.
    (cd "$work" && exec "$project/windows/wine-run.sh" "$WINEPREFIX" "$program") &
    tool=$!
    pids+=("$tool")
    for title in "Error" "Vokra-notice Error"; do
        if ! box=$(wait_window "^${title}\$" 60); then
            fail "no '$title' box"
            break
        fi
        screenshot "missing_ini-$(echo "$title" | tr ' ' _)"
        xdotool search --name '^Vokra Notice Tool$' >/dev/null 2>&1 && fail "main window appeared"
        press_in_window "$box" Return
        for _ in $(seq 1 50); do
            xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | grep -qx "$box" || break
            sleep 0.1
        done
    done
    wait_exit "$tool" 15; status=$?
    [ "$status" -eq 0 ] || fail "exit status $status"
    ;;
dpi144)
    # 150 %: Windows tells the (per-monitor aware) program 144 DPI and the
    # layout, given in DIPs, scales with it.
    wine_run reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
    wineserver -w
    write_ini "$(unused_port)"
    if start_tool; then
        sleep 0.5
        probe_window
        probe_is client 420x293
        probe_is dpi 144
        probe_is message_name Message
        screenshot dpi144
        quit_tool
    fi
    wine_run reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
    wineserver -w
    ;;
installer)
    installed_layout

    wine_run "$setup" /S; status=$?
    [ "$status" -eq 0 ] || fail "silent install ended with status $status"
    for f in "$install_dir/vokra-notice.exe" "$install_dir/uninstall.exe" \
             "$install_dir/notice.example.ini" "$install_dir/LICENSE.txt" \
             "$install_dir/THIRD-PARTY-NOTICES.txt" "$settings_dir/notice.ini" "$shortcut"; do
        [ -f "$f" ] || fail "not installed: ${f#"$profile/"}"
    done
    cmp -s "$settings_dir/notice.ini" "$project/examples/notice.ini" || fail "settings not seeded with the example"
    wine_run reg query "$key" /v UninstallString 2>/dev/null | grep -q 'uninstall.exe' \
        || fail "no uninstaller registered"

    # The Start-menu shortcut starts the program in the settings folder, so
    # it finds the example there and shows its window (not the error box);
    # in German, from the catalogues installed beside it.
    (exec env LC_ALL=de_DE.UTF-8 "$project/windows/wine-run.sh" "$WINEPREFIX" start /unix "$shortcut") &
    if window=$(wait_window '^Vokra-Mitteilungstool$' 60); then
        screenshot installed
        wine_run "$probe" "Vokra-Mitteilungstool" 20 2>/dev/null | tr -d '\r' > "$work/probe.txt"
        probe_is message_name Nachricht
        tool=$(xdotool getwindowpid "$window" 2>/dev/null)
        press_in_window "$window" alt+F4
        for _ in $(seq 1 100); do
            xdotool search --name '^Vokra-Mitteilungstool$' >/dev/null 2>&1 || break
            sleep 0.1
        done
    else
        fail "the installed program showed no German window from its shortcut"
        wait_window '^Error$' 1 >/dev/null && fail "it could not find notice.ini"
    fi
    wineserver -w

    # The uninstaller as Windows runs it: it copies itself away and returns.
    wine_run "$install_dir/uninstall.exe" /S
    for _ in $(seq 1 300); do
        [ -e "$install_dir" ] || [ -e "$shortcut" ] || break
        sleep 0.1
    done
    wineserver -w
    [ -e "$install_dir" ] && fail "install folder left: $(ls "$install_dir")"
    [ -e "$shortcut" ] && fail "shortcut left"
    wine_run reg query "$key" >/dev/null 2>&1 && fail "still registered"
    [ -f "$settings_dir/notice.ini" ] || fail "the user's notice.ini was removed"
    ;;
installer_running)
    # Silent runs over a running program end with status 2 and change nothing.
    installed_layout
    install_with_stale
    if start_installed; then
        wine_run "$setup" /S; status=$?
        [ "$status" -eq 2 ] || fail "setup /S over the running program ended with status $status"
        nothing_changed "setup /S over the running program"
        uninstall_and_wait; status=$?
        [ "$status" -eq 2 ] || fail "uninstall /S of the running program ended with status $status"
        nothing_changed "uninstall /S of the running program"
        # As Windows runs it (a copy of itself in the temporary folder, which
        # this call does not wait for): the copy ends and nothing is gone.
        wine_run "$install_dir/uninstall.exe" /S
        for _ in $(seq 1 300); do
            pgrep -f 'Un_[A-Z]\.exe' >/dev/null || break
            sleep 0.1
        done
        nothing_changed "uninstall.exe /S of the running program"
        quit_tool
        # Closed, the same commands go through: the upgrade drops the stale file.
        wine_run "$setup" /S; status=$?
        [ "$status" -eq 0 ] || fail "setup /S after closing ended with status $status"
        [ -e "$stale" ] && fail "the upgrade left a file this version does not ship"
        [ -f "$install_dir/THIRD-PARTY-NOTICES.txt" ] || fail "no THIRD-PARTY-NOTICES.txt installed"
        [ -f "$settings_dir/notice.ini" ] || fail "the upgrade removed the user's notice.ini"
        uninstall_and_wait; status=$?
        [ "$status" -eq 0 ] || fail "uninstall after closing ended with status $status"
        # Done when it returned: only the uninstaller itself is left.
        left=$(cd "$install_dir" 2>/dev/null && find . -type f | sort | tr '\n' ' ')
        [ "$left" = "./uninstall.exe " ] || fail "left after the waited-for uninstall: $left"
        wine_run reg query "$key" >/dev/null 2>&1 && fail "still registered"
    fi
    ;;
installer_ask)
    # Interactively the installer asks to close the program: Cancel changes
    # nothing; closing it and Retry goes on to an upgrade.
    installed_layout
    install_with_stale
    if start_installed; then
        (exec "$project/windows/wine-run.sh" "$WINEPREFIX" "$setup") &
        setup_pid=$!
        pids+=("$setup_pid")
        if box=$(wait_window '^Vokra Notice Tool Setup$' 60); then
            screenshot installer_ask
            press_in_window "$box" Escape
            wait_exit "$setup_pid" 30; status=$?
            [ "$status" -eq 2 ] || fail "Cancel ended the installer with status $status"
            nothing_changed "Cancel"
        else
            fail "the installer did not ask to close the program"
        fi

        (exec "$project/windows/wine-run.sh" "$WINEPREFIX" "$setup") &
        setup_pid=$!
        pids+=("$setup_pid")
        if box=$(wait_window '^Vokra Notice Tool Setup$' 60); then
            quit_tool
            press_in_window "$box" Return
            # The wizard: a new window of the same title.
            wizard=
            for _ in $(seq 1 300); do
                wizard=$(xdotool search --onlyvisible --name '^Vokra Notice Tool Setup$' 2>/dev/null | grep -vx "$box" | head -n1)
                [ -n "$wizard" ] && break
                sleep 0.1
            done
            if [ -n "$wizard" ]; then
                # Return on each page: Next, Install, (the files go in:
                # ignored), Finish; until the installer ends.
                sleep 1
                screenshot installer_ask-wizard
                for _ in $(seq 1 60); do
                    kill -0 "$setup_pid" 2>/dev/null || break
                    press_in_window "$wizard" Return 2>/dev/null
                    sleep 1.5
                done
                wait_exit "$setup_pid" 30; status=$?
                [ "$status" -eq 0 ] || fail "the installer ended with status $status after Retry"
                [ -e "$stale" ] && fail "the upgrade left a file this version does not ship"
                [ -f "$install_dir/vokra-notice.exe" ] || fail "not installed after Retry"
            else
                fail "no wizard after Retry"
            fi
        else
            fail "the installer did not ask to close the program"
        fi
        uninstall_and_wait
    fi
    ;;
send_cli)
    # The command-line sender, the same bytes, and the exit statuses a
    # script on Windows reads: 0 sent, 69 refused.
    sender=$build/vokra-notice-send.exe
    python3 "$here/../support/notice_peer.py" 127.0.0.1 "$work/port" "$work/received" 60 &
    pids+=($!)
    wait_for_file "$work/port" 5
    wine_run "$sender" --host 127.0.0.1 --port "$(cat "$work/port")" Hello; status=$?
    [ "$status" -eq 0 ] || fail "send ended with status $status"
    wait_for_file "$work/received" 10
    received=$(cat "$work/received" 2>/dev/null)
    [ "$received" = "0a000b0048656c6c6f00" ] || fail "the listener received '$received'"
    wine_run "$sender" --host 127.0.0.1 --port "$(unused_port)" Hello 2>"$work/stderr"; status=$?
    [ "$status" -eq 69 ] || fail "refused ended with status $status: $(cat "$work/stderr")"
    ;;
*)
    echo "unknown case $case_name"; exit 2 ;;
esac

finish "$case_name: passed"
