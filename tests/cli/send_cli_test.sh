#!/usr/bin/env bash
# vokra-notice-send against real loopback peers: one table of invocations and
# what each must give (exit status, the cause on standard error, what the demo
# listener received), then the cases that need a peer of their own.
# Usage: send_cli_test.sh SENDER LISTENER
set -uo pipefail
sender=$(realpath "$1")
listener=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)

source "$here/../e2e/e2e-harness.sh"
start_scratch

# In the C locale the listener shows each byte from 0x80 up as \xHH.
LC_ALL=C "$listener" --port 0 --port-file "$work/port" --timeout 120 > "$work/listener.log" 2>&1 &
pids+=($!)
wait_for_file "$work/port" 5
port=$(cat "$work/port")
unused=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')

mkdir -p "$work/ok" "$work/missing" "$work/malformed" "$work/directory" "$work/fifo"
printf '[Server]\nhost=127.0.0.1\nport=%s\n' "$port" > "$work/ok/notice.ini"
printf '[Server]\nhost=127.0.0.1\nport=%s\n' "$unused" > "$work/ok/refused.ini"
printf '[Server]\nname=x\n' > "$work/malformed/notice.ini"
mkdir "$work/directory/notice.ini"
mkfifo "$work/fifo/notice.ini"

# The listener's line for connection N, or "none" if it does not come
# within half a second.
received=0
notice_number() {
    local n=$1
    for _ in $(seq 1 5); do
        if grep -q "^#$n " "$work/listener.log"; then
            grep "^#$n " "$work/listener.log" | sed 's/^#[0-9]* from [0-9.:]*: //'
            return
        fi
        sleep 0.1
    done
    echo none
}
next_notice() { # sets $seen
    seen=$(notice_number $((received + 1)))
    [ "$seen" = none ] || received=$((received + 1))
}

x125=$(printf 'x%.0s' $(seq 1 125))
x126=${x125}x

# name | dir | stdin ("-" for none) | status | stderr pattern | at the listener | arguments...
# The listener shows text escaped: \n for a line break, \xHH above 0x7F.
cases=(
"arguments|ok|-|0|^$|notice (10 bytes, code 11): \"Hello\"|Hello"
"arguments_joined|ok|-|0|^$|notice (13 bytes, code 11): \"a b  c d\"|a|b  c|d"
"stdin_final_line_break_dropped|ok|Hello\n|0|^$|notice (10 bytes, code 11): \"Hello\""
"stdin_dash|ok|x y\n\n|0|^$|notice (9 bytes, code 11): \"x y\\n\"|-"
"stdin_crlf_and_cr|ok|a\r\nb\rc\r\n|0|^$|notice (10 bytes, code 11): \"a\\nb\\nc\""
"stdin_zero_byte|ok|a\0b|0|^$|notice (8 bytes, code 11): \"a?b\""
"stdin_empty|ok||0|^$|notice (5 bytes, code 11): \"\""
"stdin_only_crlf_is_empty|ok|\r\n|0|^$|notice (5 bytes, code 11): \"\""
"125_bytes|ok|-|0|^$|notice (130 bytes, code 11): \"$x125\"|$x125"
"126_bytes_refused|ok|-|65|message is 126 bytes, over the 125|none|$x126"
"126_bytes_from_stdin_refused|ok|$x126\n|65|message is 126 bytes|none"
"126_bytes_truncated|ok|-|0|cut to 125 bytes: dropped 1 of 126|notice (130 bytes, code 11): \"$x125\"|--truncate|$x126"
"dry_run_sends_nothing|ok|-|0|^$|none|--dry-run|Hello"
"config_elsewhere|missing|-|0|^$|notice (7 bytes, code 11): \"hi\"|--config|$work/ok/notice.ini|hi"
"host_and_port_need_no_file|missing|-|0|^$|notice (7 bytes, code 11): \"hi\"|--host|127.0.0.1|--port|$port|hi"
"port_overrides_the_file|ok|-|69|connection refused by 127.0.0.1:$unused: Connection refused|none|--port=$unused|hi"
"refused|ok|-|69|connection refused by 127.0.0.1:$unused|none|--config|refused.ini|hi"
"unreachable|ok|-|69|cannot reach 255.255.255.255:$port|none|--host|255.255.255.255|hi"
"any_address|ok|-|68|no server to send to at 0.0.0.0:$port|none|--host|0.0.0.0|hi"
"empty_host|ok|-|68|no server to send to at :$port: no host given|none|--host=|hi"
"port_too_big|ok|-|64|--port must be a whole number from 0 to 65535, not '65536'|none|-p|65536|hi"
"port_negative|ok|-|64|not '-1'|none|--port=-1|hi"
"port_not_a_number|ok|-|64|not '80a'|none|-p|80a|hi"
"timeout_zero|ok|-|64|--timeout must be a number of seconds above 0|none|-t|0|hi"
"unknown_option|ok|-|64|unknown option '--frobnicate'|none|--frobnicate|hi"
"missing_value|ok|-|64|--host needs a value|none|--host"
"settings_missing|missing|-|66|cannot open notice.ini: No such file or directory|none|hi"
"settings_malformed|malformed|-|78|notice.ini is malformed|none|hi"
"settings_directory|directory|-|66|cannot open notice.ini: not a regular file|none|hi"
"settings_fifo|fifo|-|66|cannot open notice.ini: not a regular file|none|hi"
)

for row in "${cases[@]}"; do
    IFS='|' read -r -a fields <<< "$row"
    name=${fields[0]} dir=${fields[1]} input=${fields[2]} want_status=${fields[3]}
    want_err=${fields[4]} want_seen=${fields[5]}
    args=("${fields[@]:6}")
    if [ "$input" = "-" ]; then
        (cd "$work/$dir" && LC_ALL=C.UTF-8 timeout 10 "$sender" "${args[@]}" < /dev/null > "$work/out" 2> "$work/err")
    else
        (cd "$work/$dir" && printf "$input" | LC_ALL=C.UTF-8 timeout 10 "$sender" "${args[@]}" > "$work/out" 2> "$work/err")
    fi
    status=$?
    [ "$status" -eq "$want_status" ] || fail "$name: exit status $status, expected $want_status ($(cat "$work/err"))"
    [ "$(wc -l < "$work/err")" -le 1 ] || fail "$name: more than one line on standard error: $(cat "$work/err")"
    if [ "$want_err" = "^$" ]; then
        [ ! -s "$work/err" ] || fail "$name: unexpected standard error: $(cat "$work/err")"
    else
        grep -qF -- "$want_err" "$work/err" || fail "$name: standard error '$(cat "$work/err")' lacks '$want_err'"
    fi
    next_notice
    [ "$seen" = "$want_seen" ] || fail "$name: listener saw '$seen', expected '$want_seen'"
done

# The same letter under four locales: its UTF-8 bytes, under a UTF-8 locale
# installed (de_DE, among the test's own locales in LOCPATH) or not (de_AT),
# or one '?' per byte that the C locale cannot decode. The window sends the
# same for the same text.
[ -n "${LOCPATH:-}" ] || fail "started without the test's own locales (LOCPATH)"
for pair in "C.UTF-8|notice (7 bytes, code 11): \"\\xC3\\xA9\"" "C|notice (7 bytes, code 11): \"??\"" \
    "de_DE.UTF-8|notice (7 bytes, code 11): \"\\xC3\\xA9\"" \
    "de_AT.UTF-8|notice (7 bytes, code 11): \"\\xC3\\xA9\""; do
    locale=${pair%%|*} want=${pair#*|}
    (cd "$work/ok" && LC_ALL=$locale "$sender" "é") || fail "é under $locale: status $?"
    next_notice
    [ "$seen" = "$want" ] || fail "é under $locale: listener saw '$seen', expected '$want'"
done

# The character set is loaded for text beyond ASCII wherever it comes: a word
# after an ASCII one, or standard input.
for locale in C.UTF-8 de_DE.UTF-8 de_AT.UTF-8; do
    (cd "$work/ok" && LC_ALL=$locale "$sender" "a" "é") || fail "a é under $locale: status $?"
    next_notice
    [ "$seen" = 'notice (9 bytes, code 11): "a \xC3\xA9"' ] || fail "a é under $locale: listener saw '$seen'"
    (cd "$work/ok" && printf 'é\n' | LC_ALL=$locale "$sender") || fail "é on standard input under $locale: status $?"
    next_notice
    [ "$seen" = 'notice (7 bytes, code 11): "\xC3\xA9"' ] || fail "é on standard input under $locale: listener saw '$seen'"
done

# Standard input and arguments give the same packet.
from_args=$(cd "$work/ok" && "$sender" --dry-run "two words")
from_stdin=$(cd "$work/ok" && printf 'two words\n' | "$sender" --dry-run)
[ "$from_args" = "0E 00 0B 00 74 77 6F 20 77 6F 72 64 73 00" ] || fail "dry run from arguments: $from_args"
[ "$from_stdin" = "$from_args" ] || fail "dry run from standard input: $from_stdin"

# BIG5-HKSCS has one code for two characters (88 62 is U+00CA U+0304) and
# holds back a letter that may begin such a pair (88 66 is U+00CA): a message
# in it is sent byte for byte. The locale is one of the test's own (LOCPATH).
if LC_ALL=zh_HK.BIG5-HKSCS locale charmap 2>/dev/null | grep -qx BIG5-HKSCS; then
    for bytes in '78 88 62 41' '78 88 66 79' '88 66 88 A7'; do
        message=$(printf "$(sed 's/\([0-9A-F][0-9A-F]\) */\\x\1/g' <<< "$bytes")")
        sent=$(cd "$work/ok" && LC_ALL=zh_HK.BIG5-HKSCS "$sender" --dry-run "$message")
        [ "$sent" = "$(printf '%02X' $(( (${#bytes} + 1) / 3 + 5 ))) 00 0B 00 $bytes 00" ] \
            || fail "BIG5-HKSCS $bytes: dry run gave $sent"
    done
else
    echo "SKIP: BIG5-HKSCS message: zh_HK.BIG5-HKSCS is not among the test's locales in $LOCPATH"
fi

# A full accept queue: --timeout bounds the wait for the connection.
python3 "$here/../support/notice_peer.py" --hold-queue 30 127.0.0.1 "$work/full.port" "$work/full.log" 30 &
pids+=($!)
wait_for_file "$work/full.port" 10
start=$(date +%s%N)
(cd "$work/missing" && "$sender" --host 127.0.0.1 --port "$(cat "$work/full.port")" --timeout 1 hi 2> "$work/err")
status=$?
took=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$status" -eq 75 ] || fail "full queue: status $status"
grep -qF "timed out after 1 s sending to 127.0.0.1:" "$work/err" || fail "full queue: $(cat "$work/err")"
[ "$took" -ge 900 ] && [ "$took" -lt 3000 ] || fail "full queue: took $took ms"

# -v says where the host and the port each came from, and what was done.
# dir | first line on standard error | arguments...
verbose_cases=(
"ok|server 127.0.0.1:$port from notice.ini|-v|hi"
"ok|host 127.0.0.1 from --host, port $port from notice.ini|-v|--host|127.0.0.1|hi"
"ok|host 127.0.0.1 from notice.ini, port $port from --port|-v|--port|$port|hi"
"missing|server 127.0.0.1:$port from --host and --port, no settings file read|-v|-H|127.0.0.1|-p|$port|hi"
"missing|server 127.0.0.1:$port from --host and --port (../ok/notice.ini read, not used)|-v|-c|../ok/notice.ini|-H|127.0.0.1|-p|$port|hi"
)
for row in "${verbose_cases[@]}"; do
    IFS='|' read -r -a fields <<< "$row"
    (cd "$work/${fields[0]}" && "$sender" "${fields[@]:2}" 2> "$work/err") || fail "${fields[*]:2}: status $?"
    [ "$(head -n 1 "$work/err")" = "vokra-notice-send: ${fields[1]}" ] || fail "${fields[*]:2} said: $(cat "$work/err")"
    sed -n 2p "$work/err" | grep -q "^vokra-notice-send: sent 7 bytes to 127.0.0.1:$port in [0-9.]* ms, acknowledged by 127.0.0.1$" \
        || fail "${fields[*]:2} said: $(cat "$work/err")"
    next_notice
done

# Output that does not reach standard output fails, with one line saying
# why; a send that writes nothing there does not care that it is closed.
# Input that cannot be read says why too.
# redirections | status | standard error | arguments...
stream_cases=(
">/dev/full|74|cannot write to standard output: No space left on device|--dry-run|hi"
">&-|74|cannot write to standard output: Bad file descriptor|--help"
">&-|74|cannot write to standard output: Bad file descriptor|--version"
">&-|0|^$|hi"
"<.|74|cannot read the message from standard input: Is a directory"
"<&-|74|cannot read the message from standard input: Bad file descriptor"
)
for row in "${stream_cases[@]}"; do
    IFS='|' read -r -a fields <<< "$row"
    redirections=${fields[0]} want_status=${fields[1]} want_err=${fields[2]}
    args=("${fields[@]:3}")
    (cd "$work/ok" && eval '"$sender" "${args[@]}"' "$redirections" '2> "$work/err"')
    status=$?
    [ "$status" -eq "$want_status" ] || fail "$redirections ${args[*]}: status $status, expected $want_status"
    if [ "$want_err" = "^$" ]; then
        [ ! -s "$work/err" ] || fail "$redirections ${args[*]}: unexpected standard error: $(cat "$work/err")"
        next_notice
    else
        [ "$(cat "$work/err")" = "vokra-notice-send: $want_err" ] \
            || fail "$redirections ${args[*]}: standard error '$(cat "$work/err")'"
    fi
done

# --help documents every exit status; --version.
# The statuses and the version from where the program takes them.
help=$("$sender" --help) || fail "--help: status $?"
for status in $(sed -n 's/^VOKRA_EXIT_STATUS(\([0-9]*\),.*/\1/p' "$here/../../cli/ExitStatuses.def"); do
    grep -q "^  $status " <<< "$help" || fail "--help does not explain status $status"
done
version=$(sed -n 's/^#define VOKRA_VERSION_STRING "\(.*\)"$/\1/p' "$(dirname "$sender")/version/include/VokraVersion.h")
[ -n "$version" ] || fail "no version in the build's VokraVersion.h"
[ "$("$sender" --version)" = "vokra-notice-send $version" ] || fail "--version: $("$sender" --version)"

# No toolkit library: the command line must start as fast as a plain program.
if ldd "$sender" | grep -i 'wx_\|gtk\|libwx'; then
    fail "links a toolkit library"
fi

finish "vokra-notice-send: all cases passed"
