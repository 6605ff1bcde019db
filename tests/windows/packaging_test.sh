#!/usr/bin/env bash
# What the Windows build ships, checked without running it.
#
#   packaging_test.sh CASE BUILD_DIR
#
# notices      THIRD-PARTY-NOTICES.txt names every library the linker put into
#              each program (its map), for that program, and nothing more
# zip          the portable .zip: the files, in name order, every language's
#              two catalogues under the name the program looks up, one time
# versioninfo  both programs carry version information and the copyright line
set -uo pipefail
case_name=$1
build=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
source "$project/tests/e2e/e2e-harness.sh"
start_scratch

programs=(vokra-notice vokra-notice-send)
stage=$build/windows/stage
zip=$(ls "$build"/vokra-notice-*-windows-x64.zip 2>/dev/null | head -n1)
[ -n "$zip" ] || { echo "FAIL: no .zip in $build"; exit 1; }

# The notices' sections and what each says it is contained in, as
# "Title<TAB>program.exe, ..." lines.
notice_sections() {
    awk '/^=+$/ && length($0) == 78 { rule++; next }
         rule % 2 == 1 { title = $0; next }
         /^Contained in: / && title != "" { sub(/^Contained in: /, ""); print title "\t" $0; title = "" }' \
        "$stage/THIRD-PARTY-NOTICES.txt"
}

# Which notice covers a linked file, by the file alone: the project's own
# objects and libraries need none (empty); anything unknown is reported.
component_of() {
    local path=$1
    case $path in
        "$build"/*) echo "" ;;
        */libwx_*|*/wxmsw*/lib/*) echo "wxWidgets" ;;
        */libstdc++.a|*/libsupc++.a|*/libgcc.a|*/libgcc_eh.a|*/crtbegin.o|*/crtend.o)
            echo "GCC runtime libraries" ;;
        */libwinpthread.a|*/libpthread.a) echo "winpthreads" ;;
        */libz.a) echo "zlib" ;;
        /usr/x86_64-w64-mingw32/lib/*) echo "mingw-w64 C runtime" ;;
        *) echo "UNKNOWN $path" ;;
    esac
}

case $case_name in
notices)
    sections=$(notice_sections)
    echo "$sections" | sed 's/^/    notice: /'
    for program in "${programs[@]}"; do
        map=$build/windows/$program.map
        [ -s "$map" ] || { fail "no linker map $map"; continue; }
        # Every archive a member was taken from, and every object file loaded
        # (an archive's LOAD line alone means it was only searched).
        linked=$(grep -oE '^/[^ ()]+\.a\(|^LOAD /[^ ]+\.(o|obj)$' "$map" | sed 's/^LOAD //; s/($//' | sort -u)
        [ -n "$linked" ] || fail "nothing read from $map"
        needed=$(while read -r path; do
                     [ -n "$path" ] && component_of "$(realpath -m "$path")"
                 done <<< "$linked" | sort -u | grep -v '^$')
        echo "$program.exe links: $(echo "$needed" | tr '\n' ';')"
        while read -r component; do
            [[ $component == UNKNOWN* ]] && { fail "$program: no notice known for ${component#UNKNOWN }"; continue; }
            grep -P "^\Q$component\E[^\t]*\t.*\b\Q$program.exe\E(,|$)" <<< "$sections" >/dev/null \
                || fail "$program.exe links $component, but the notices do not say so"
        done <<< "$needed"
        # And no notice claims a program carries what its map does not show.
        while IFS=$'\t' read -r title where; do
            [[ ", $where," == *", $program.exe,"* ]] || continue
            covered=no
            while read -r component; do
                [[ -n $component && $title == "$component"* ]] && covered=yes
            done <<< "$needed"
            [ "$covered" = yes ] || fail "the notices say $program.exe contains $title, which its map does not show"
        done <<< "$sections"
        # gdtoa (number formatting in the C runtime) has notices of its own.
        if grep -qE 'libmingwex\.a\((lib64_libmingwex_a-)?(dmisc|dtoa|g_[a-z_]+|gdtoa|gethex|gmisc|hd_init|hexnan|misc|smisc|strtodg|strtodnrp|strtopx|sum|ulp)\.o\)' "$map"; then
            grep -qxF 'Files: mingw-w64-crt/gdtoa/*' "$stage/THIRD-PARTY-NOTICES.txt" \
                || fail "$program.exe links gdtoa, but its notice is missing"
        fi
    done
    grep -q "^Contained in: .*uninstall.exe" "$stage/THIRD-PARTY-NOTICES.txt" \
        || fail "the notices do not cover the installer's stub"
    cmp -s "$stage/LICENSE.txt" "$project/LICENSE" || fail "LICENSE.txt is not the project's LICENSE"
    ;;
zip)
    python3 - "$zip" > "$work/entries" <<'EOF' || fail "cannot read the zip"
import sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for i in z.infolist():
        print(i.filename, "%04d-%02d-%02d %02d:%02d:%02d" % i.date_time, len(i.extra))
EOF
    names=$(cut -d' ' -f1 "$work/entries")
    [ "$names" = "$(LC_ALL=C sort <<< "$names")" ] || fail "the entries are not in name order"
    [ "$(cut -d' ' -f2,3 "$work/entries" | sort -u | wc -l)" -eq 1 ] || fail "the entries carry different times"
    [ "$(cut -d' ' -f4 "$work/entries" | sort -u)" = "0" ] || fail "entries with extra fields"
    expected=(vokra-notice.exe vokra-notice-send.exe notice.ini LICENSE.txt THIRD-PARTY-NOTICES.txt)
    while read -r lang; do
        expected+=("locale/$lang/LC_MESSAGES/vokra-notice.mo" "locale/$lang/LC_MESSAGES/wxstd-3.2.mo")
    done < <(grep -v '^#' "$project/po/LINGUAS")
    for f in "${expected[@]}"; do
        grep -qxF "$f" <<< "$names" || fail "the zip lacks $f"
    done
    files=$(grep -v '/$' <<< "$names" | wc -l)
    [ "$files" -eq "${#expected[@]}" ] || fail "the zip holds $files files, expected ${#expected[@]}: $(grep -v '/$' <<< "$names" | tr '\n' ' ')"
    ;;
versioninfo)
    copyright=$(head -n1 "$project/LICENSE")
    version=$(sed -n 's/^#define VOKRA_VERSION_STRING "\(.*\)"$/\1/p' "$build/version/include/VokraVersion.h")
    for program in "${programs[@]}"; do
        # The version resource's strings are UTF-16: key, then value.
        strings -el -n 3 "$build/$program.exe" > "$work/strings"
        for pair in "LegalCopyright=$copyright" "FileVersion=$version" "OriginalFilename=$program.exe" \
                    "ProductName=Vokra Notice Tool"; do
            grep -A1 -xF "${pair%%=*}" "$work/strings" | tail -n1 | grep -qxF "${pair#*=}" \
                || fail "$program.exe: ${pair%%=*} is not '${pair#*=}'"
        done
    done
    ;;
*)
    echo "unknown case $case_name"; exit 2 ;;
esac

finish "$case_name: passed"
