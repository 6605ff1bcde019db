#!/usr/bin/env bash
# vokra-notice-send.exe under wine, code page 1252, takes its arguments as the
# user typed them: a table of arguments and the bytes --dry-run prints (a
# character the code page lacks is one '?', never a look-alike, and a
# fullwidth hyphen is text, not an option), then --config in a folder whose
# name the code page cannot spell.
# Usage: send_arguments_test.sh SENDER.exe WINEPREFIX
set -uo pipefail
sender=$(realpath "$1")
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)

source "$project/tests/e2e/e2e-harness.sh"
start_scratch
# UTF-8 on the Linux side, so wine hands the program every character; the
# ANSI code page is then 1252.
export LC_ALL=C.UTF-8
send() { timeout 120 "$project/windows/wine-run.sh" "$prefix" "$sender" "$@"; }

# expected --dry-run output | arguments...
cases=(
"0B 00 0B 00 3F 3F 68 65 6C 70 00|-n|－－help"
"0D 00 0B 00 3F 3F 70 6F 72 74 3D 31 00|-n|--host|127.0.0.1|－－port=1"
"0B 00 0B 00 E9 80 3F 3F 3F 78 00|-n|é€Ω∞😀x"
"0B 00 0B 00 3F 3F 3F 3F 3F 3F 00|-n|ΩＨｅｌｌｏ"
"07 00 0B 00 3F 3F 00|-n|😀😀"
"0F 00 0B 00 E9 20 C4 D6 DC DF 20 E0 20 80 00|-n|é|ÄÖÜß|à|€"
)
for row in "${cases[@]}"; do
    IFS='|' read -r -a fields <<< "$row"
    got=$(send "${fields[@]:1}" 2> "$work/err" | tr -d '\r')
    status=${PIPESTATUS[0]}
    [ "$status" -eq 0 ] && [ "$got" = "${fields[0]}" ] \
        || fail "${fields[*]:1}: status $status, printed '$got', expected '${fields[0]}' ($(cat "$work/err"))"
done

# --config by its wide name: the notice goes out from a folder named in
# characters the code page lacks, and an error shows the path as given, as
# far as the code page can ('?' for the rest).
folder="$work/Tools Übung 通知 é"
mkdir -p "$folder"
windows_folder="Z:${folder//\//\\}"
python3 "$here/../support/notice_peer.py" 127.0.0.1 "$work/port" "$work/received" 60 &
pids+=($!)
wait_for_file "$work/port" 10 || fail "the capture peer did not start"
printf '[Server]\r\nhost=127.0.0.1\r\nport=%s\r\n' "$(cat "$work/port")" > "$folder/notice.ini"
send -c "$windows_folder\\notice.ini" Hello 2> "$work/err"
status=$?
[ "$status" -eq 0 ] || fail "--config in '$windows_folder': status $status ($(cat "$work/err"))"
wait_for_file "$work/received" 10
[ "$(cat "$work/received" 2>/dev/null)" = "0a000b0048656c6c6f00" ] \
    || fail "--config in '$windows_folder': the peer received '$(cat "$work/received" 2>/dev/null)'"

send -c "$windows_folder\\missing.ini" Hello 2> "$work/err"
status=$?
shown=$(printf 'Z:%s\\Tools \xDCbung ?? \xE9\\missing.ini' "${work//\//\\}")
want="vokra-notice-send: cannot open $shown: No such file or directory"
[ "$status" -eq 66 ] && [ "$(tr -d '\r' < "$work/err")" = "$want" ] \
    || fail "missing --config: status $status, said '$(cat "$work/err")', expected '$want'"

finish "vokra-notice-send.exe: arguments as typed, --config by its wide name"
