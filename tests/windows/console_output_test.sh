#!/usr/bin/env bash
# vokra-notice-send.exe under wine writes its messages to a console whole,
# whatever the code page lacks, and to a pipe as the code page's bytes, as
# before. The console is a terminal (wine makes it the program's console);
# the code page is 1252, which has Ü and é but no 通知 or Cyrillic.
# Usage: console_output_test.sh SENDER.exe WINEPREFIX
set -uo pipefail
sender=$(realpath "$1")
prefix=$2
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)

source "$project/tests/e2e/e2e-harness.sh"
start_scratch
export LC_ALL=C.UTF-8
run=("$project/windows/wine-run.sh" "$prefix" "$sender")

folder="$work/Übung 通知 é"
mkdir -p "$folder"
config="Z:${folder//\//\\}\\missing.ini"
config_1252=$(printf 'Z:%s\\\xDCbung ?? \xE9\\missing.ini' "${work//\//\\}")
name="vokra-notice-send"
# A host in the code page's bytes, from a settings file.
mkdir -p "$work/cafe"
printf '[Server]\r\nhost=caf\xE9\r\nport=9\r\n' > "$work/cafe/notice.ini"
cafe_ini="Z:${work//\//\\}\\cafe\\notice.ini"

# What the console shows | what the pipe carries (printf's escapes; lines
# end in CR LF) | arguments... ; "¶" parts the lines the console shows.
# A host with no character in the code page is looked up as "??????", and
# one with é as bytes beyond ASCII: the resolver refuses both at once, so
# nothing leaves the machine.
cases=(
"$name: cannot open $config: No such file or directory|$name: cannot open ${config_1252//\\/\\\\}: No such file or directory\r\n|-c|$config|hi"
"$name: server пример:9 from --host and --port, no settings file read¶$name: host 'пример' does not resolve (server пример:9): Host not found|$name: server ??????:9 from --host and --port, no settings file read\r\n$name: host '??????' does not resolve (server ??????:9): Host not found\r\n|-v|-t|5|--host|пример|--port|9|hi"
"$name: host 'café' does not resolve (server café:9): Host not found|$name: host 'caf\xE9' does not resolve (server caf\xE9:9): Host not found\r\n|-t|5|-c|$cafe_ini|hi"
"$name: unknown option '--привет' (see $name --help)|$name: unknown option '--??????' (see $name --help)\r\n|--привет"
)
for row in "${cases[@]}"; do
    IFS='|' read -r -a fields <<< "$row"
    args=("${fields[@]:2}")
    want_console=${fields[0]//¶/$'\n'}
    python3 "$here/on_terminal.py" "$work/console" "$work/stdout" 120 "${run[@]}" "${args[@]}"
    shown=$(cat "$work/console")
    [ "$shown" = "$want_console" ] || fail "${args[*]} on a console showed '$shown', expected '$want_console'"
    [ ! -s "$work/stdout" ] || fail "${args[*]}: standard output got '$(cat "$work/stdout")'"

    timeout 120 "${run[@]}" "${args[@]}" 2>&1 >/dev/null | cat > "$work/piped"
    printf "${fields[1]}" > "$work/want_piped"
    cmp -s "$work/piped" "$work/want_piped" \
        || fail "${args[*]} into a pipe gave $(od -An -c "$work/piped"), expected $(od -An -c "$work/want_piped")"
done

finish "vokra-notice-send.exe: messages whole on a console, the code page's bytes into a pipe"
