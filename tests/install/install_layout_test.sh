#!/usr/bin/env bash
# `cmake --install` into a scratch prefix: exactly the files a desktop needs,
# each where desktops, icon themes and man look for it, and each well-formed.
#   install_layout_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source_dir=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

expected=(
    bin/vokra-notice
    bin/vokra-notice-listener
    bin/vokra-notice-send
    libexec/vokra-notice/start-window
    share/applications/vokra-notice.desktop
    share/doc/vokra-notice/changelog.gz
    share/doc/vokra-notice/copyright
    share/doc/vokra-notice/examples/notice.ini
    share/icons/hicolor/128x128/apps/vokra-notice.png
    share/icons/hicolor/16x16/apps/vokra-notice.png
    share/icons/hicolor/24x24/apps/vokra-notice.png
    share/icons/hicolor/32x32/apps/vokra-notice.png
    share/icons/hicolor/48x48/apps/vokra-notice.png
    share/icons/hicolor/scalable/apps/vokra-notice.svg
    share/man/man1/vokra-notice.1.gz
    share/man/man1/vokra-notice-listener.1.gz
    share/man/man1/vokra-notice-send.1.gz
    share/metainfo/example.vokra.notice_tool.metainfo.xml
)
# One compiled catalogue per language of po/LINGUAS.
while read -r lang; do
    case "$lang" in ''|'#'*) continue ;; esac
    expected+=("share/locale/$lang/LC_MESSAGES/vokra-notice.mo")
done <"$source_dir/po/LINGUAS"
actual=$(cd "$prefix" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
wanted=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [ "$actual" != "$wanted" ]; then
    fail "installed files differ from the expected list:"
    diff <(echo "$wanted") <(echo "$actual") | sed -n 's/^[<>]/  &/p'
fi

for program in bin/vokra-notice bin/vokra-notice-listener bin/vokra-notice-send libexec/vokra-notice/start-window; do
    [ -x "$prefix/$program" ] || fail "$program is not executable"
done

# Each theme size must hold an image of that size, or the theme scales a wrong one.
for dir in "$prefix"/share/icons/hicolor/*x*/apps; do
    size=$(basename "$(dirname "$dir")")
    got=$(identify -format '%wx%h' "$dir/vokra-notice.png" 2>/dev/null)
    [ "$got" = "$size" ] || fail "icon in $size is ${got:-unreadable}"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/vokra-notice.svg" \
    || fail "the scalable icon is not SVG"

desktop=$prefix/share/applications/vokra-notice.desktop
# Not even a hint (two main categories would give one: listed twice in menus).
if ! report=$(desktop-file-validate "$desktop" 2>&1) || [ -n "$report" ]; then
    fail "desktop entry: $report"
fi
configured=$(sed -n 's/^CMAKE_INSTALL_PREFIX:[A-Z]*=//p' "$build/CMakeCache.txt")
for line in "Exec=$configured/libexec/vokra-notice/start-window" 'Icon=vokra-notice' 'Categories=Network;' 'Type=Application' \
    'Name=Vokra Notice Tool' 'Name[de]=Vokra-Mitteilungstool' 'GenericName[ja]=通知送信ツール' \
    'Comment[pt_BR]=Envie um aviso curto ao servidor de avisos' \
    'Keywords[ru]=уведомление;сообщение;объявление;рассылка;отправить;'; do
    grep -qxF "$line" "$desktop" || fail "desktop entry lacks $line"
done
grep -q '^Keywords=.*;$' "$desktop" || fail "desktop entry has no Keywords (what a menu search finds it by)"
# Every language of po/ names the entry, describes it, says what it is and
# gives the words a menu search finds it by.
while read -r lang; do
    case "$lang" in ''|'#'*) continue ;; esac
    for key in Name GenericName Comment Keywords; do
        grep -q "^$key\[$lang\]=." "$desktop" || fail "desktop entry has no $key[$lang]"
    done
done <"$source_dir/po/LINGUAS"

# Software centres read the metainfo; checked offline, and it must name the
# menu entry and every program the package installs.
metainfo=$prefix/share/metainfo/example.vokra.notice_tool.metainfo.xml
if ! report=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1); then
    fail "metainfo: $report"
fi
grep -q '<launchable type="desktop-id">vokra-notice.desktop</launchable>' "$metainfo" \
    || fail "metainfo does not launch the desktop entry"
for program in "$prefix"/bin/*; do
    grep -q "<binary>$(basename "$program")</binary>" "$metainfo" \
        || fail "metainfo does not provide $(basename "$program")"
done
# Its newest release is the programs' version, with release notes.
version=$("$prefix/bin/vokra-notice-send" --version | sed -n 's/^vokra-notice-send //p')
release=$(sed -n '/<releases>/,/<\/release>/p' "$metainfo")
grep -q "<release version=\"$version\" date=\"[0-9-]*\">" <<<"$release" \
    || fail "metainfo's newest release is not $version"
grep -q '<li>.' <<<"$release" || fail "metainfo's release $version has no description"
# Named and summed up in every language of po/, as the menu entry is.
grep -qF '<name xml:lang="de">Vokra-Mitteilungstool</name>' "$metainfo" \
    || fail "metainfo has no German name"
while read -r lang; do
    case "$lang" in ''|'#'*) continue ;; esac
    for element in name summary; do
        grep -q "<$element xml:lang=\"$lang\">." "$metainfo" || fail "metainfo has no $element in $lang"
    done
done <"$source_dir/po/LINGUAS"
# A software centre would show a link or picture at a made-up address.
if grep -n 'https\?://[^"<]*example' "$metainfo"; then
    fail "metainfo points at a placeholder address"
fi

# Each catalogue is a real one that answers in its language.
got=$(TEXTDOMAINDIR="$prefix/share/locale" LANGUAGE=de LC_ALL=C.UTF-8 gettext -d vokra-notice '&File')
[ "$got" = "&Datei" ] || fail "the installed German catalogue gives '$got' for '&File'"

# render PAGE: the compressed manual page as plain text; 1 if groff warned.
render() {
    zcat "$prefix/share/man/man1/$1.1.gz" | groff -man -Tutf8 -ww 2>"$prefix/groff.err" \
        | sed 's/\x1b\[[0-9;]*m//g; s/.\x08//g'
    [ ! -s "$prefix/groff.err" ]
}

# The manual renders without warnings and shows the example settings file.
rendered=$(render vokra-notice) || fail "vokra-notice man page: $(cat "$prefix/groff.err")"
while IFS= read -r line; do
    grep -qF -- "$line" <<<"$rendered" || fail "man page lacks the example line '$line'"
done <"$source_dir/examples/notice.ini"
for phrase in 'NOTICE PACKET' 'EXIT STATUS' '0x0B 0x00'; do
    grep -qF -- "$phrase" <<<"$rendered" || fail "man page lacks '$phrase'"
done

# The command line's manual: renders cleanly, documents every exit status.
rendered=$(render vokra-notice-send) || fail "vokra-notice-send man page: $(cat "$prefix/groff.err")"
for phrase in 'EXIT STATUS' '--truncate' '--dry-run' 'host=10.0.0.5'; do
    grep -qF -- "$phrase" <<<"$rendered" || fail "vokra-notice-send man page lacks '$phrase'"
done
for status in $(sed -n 's/^VOKRA_EXIT_STATUS(\([0-9]*\),.*/\1/p' "$source_dir/cli/ExitStatuses.def"); do
    grep -qE "^ +$status\b" <<<"$rendered" || fail "vokra-notice-send man page lacks exit status $status"
done

# The listener's manual names every option its --help lists.
rendered=$(render vokra-notice-listener) || fail "vokra-notice-listener man page: $(cat "$prefix/groff.err")"
for option in $("$prefix/bin/vokra-notice-listener" --help | grep -o -- '^ *--[a-z-]*'); do
    grep -qF -- "$option" <<<"$rendered" || fail "vokra-notice-listener man page lacks $option"
done
grep -qF 'EXIT STATUS' <<<"$rendered" || fail "vokra-notice-listener man page lacks 'EXIT STATUS'"

# The changelog a package must carry: the release notes of this version.
zcat "$prefix/share/doc/vokra-notice/changelog.gz" | head -n 1 | grep -qF "vokra-notice ($version)" \
    || fail "the changelog does not start with version $version"

[ "$failures" -eq 0 ] && echo "install layout: all checks passed" && exit 0
exit 1
