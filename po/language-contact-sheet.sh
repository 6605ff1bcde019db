#!/usr/bin/env bash
# Every language's window in one picture, for a person to look over: the real
# program on the display given (scripts/with-xvfb.sh provides one), started
# under LANG=<lang>.UTF-8 (a locale not installed here, as on many machines),
# as it opens, with its File menu open, with its Help menu open, and its About box.
# A last row shows the window of the languages with the longest captions at a
# large desktop font.
#   language-contact-sheet.sh BUILD_DIR   ->  BUILD_DIR/languages/contact-sheet.png
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-build}")
source "$here/../tests/e2e/xdo-helpers.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs a display (run it through scripts/with-xvfb.sh)"; exit 1; }

out=$build/languages
rm -rf "$out"
mkdir -p "$out"
cd "$out"
printf '[Server]\nhost=192.0.2.10\nport=9000\n' > notice.ini

languages=(en $(grep -v '^#' "$here/LINGUAS"))
large_languages=(en de ru ja)
# SHEET_LANGUAGES="de ja": these only, also in the large-font row (quicker).
if [ -n "${SHEET_LANGUAGES:-}" ]; then
    read -r -a languages <<< "$SHEET_LANGUAGES"
    large_languages=("${languages[@]}")
fi
# A font with CJK for the captions under each picture.
font=$(fc-match -f '%{file}' 'WenQuanYi Micro Hei' 2>/dev/null)

# shot NAME [SIZE]: the middle of the screen, where the window and its boxes open.
shot() {
    sleep 0.4
    import -window root png:- | convert - -gravity center -crop "${2:-440x280}+0+0" +repage "$1"
}

# start LANG [VAR=VALUE...]: the program in that language; sets $tool, $window
# and $title, or says why not and fails.
start() {
    local lang=$1; shift
    env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LC_CTYPE LANG="$lang.UTF-8" "$@" "$build/vokra-notice" &
    tool=$!
    window=""
    for _ in $(seq 1 100); do
        window=$(xdotool search --onlyvisible --pid "$tool" 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "$lang: no window"
        kill "$tool" 2>/dev/null
        return 1
    fi
    title=$(xdotool getwindowname "$window")
}

stop() {
    press_in_window "$window" alt+F4
    wait_exit "$tool" 10 >/dev/null
}

tiles=()
for lang in "${languages[@]}"; do
    start "$lang" || continue

    shot "$lang-0-window.png"
    press_in_window "$window" F10                # the first menu: File
    shot "$lang-1-file.png"
    xdotool key Right                            # the next one: Help
    shot "$lang-2-help.png"
    xdotool key Escape Escape
    press_in_window "$window" F1
    if box=$(wait_window '^About$' 10); then
        shot "$lang-3-about.png"
        press_in_window "$box" Return
    fi
    tiles+=(-label "$lang  $title" "$lang-0-window.png" -label "$lang  File" "$lang-1-file.png"
            -label "$lang  Help" "$lang-2-help.png")
    [ -f "$lang-3-about.png" ] && tiles+=(-label "$lang  About" "$lang-3-about.png")

    stop
done
montage ${font:+-font "$font"} -pointsize 15 "${tiles[@]}" -tile 4x -geometry +6+6 contact-sheet.png

# The large font, as GTK takes it from the desktop's settings.
large_font="Sans 20"
mkdir -p "$out/large-font/gtk-3.0"
printf '[Settings]\ngtk-font-name=%s\n' "$large_font" > "$out/large-font/gtk-3.0/settings.ini"
large=()
for lang in "${large_languages[@]}"; do
    start "$lang" XDG_CONFIG_HOME="$out/large-font" || continue
    shot "$lang-large.png" 620x480
    large+=(-label "$lang  $large_font" "$lang-large.png")
    stop
done
montage ${font:+-font "$font"} -pointsize 15 "${large[@]}" -tile 4x -geometry +6+6 large-font.png
convert contact-sheet.png large-font.png -background white -gravity west -append +repage contact-sheet.png
echo "Contact sheet of ${#languages[@]} languages, and a row at $large_font: $out/contact-sheet.png"
