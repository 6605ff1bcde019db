#!/usr/bin/env bash
# The package's copyright file: Debian's machine-readable form, the project's
# terms from LICENSE, and a stanza for the C++ runtime exactly where a program
# carries it: a C++ program that does not load libstdc++.so has it linked in.
#   copyright_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1 source_dir=$2
source "$source_dir/tests/e2e/e2e-harness.sh"
start_scratch
copyright=$build/deb/copyright
[ -s "$copyright" ] || { echo "FAIL: no $copyright"; exit 1; }

head -n1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "not in the machine-readable format"
# Stanzas as one line each: Files<TAB>License.
stanzas=$(awk -v RS= -F'\n' '{ files = ""; licence = ""
          for (i = 1; i <= NF; i++) {
              if ($i ~ /^Files: /) files = substr($i, 8)
              if ($i ~ /^License: /) licence = substr($i, 10) }
          if (files != "") print files "\t" licence }' "$copyright")
grep -qP '^\*\tproprietary$' <<< "$stanzas" || fail "no stanza for the project's own files"
grep -A1 -x 'License: proprietary' "$copyright" | tail -n1 | grep -qxF " $(head -n1 "$source_dir/LICENSE")" \
    || fail "the project's terms are not LICENSE's"
# Every licence named has its text in a paragraph of its own.
cut -f2 <<< "$stanzas" | sed 's/ and /\n/g' | sort -u | while read -r licence; do
    grep -qxF "License: $licence" "$copyright" || echo "$licence"
done > "$work/missing" 2>/dev/null
[ -s "$work/missing" ] && fail "licences without text: $(tr '\n' ' ' < "$work/missing")"

for program in vokra-notice vokra-notice-send vokra-notice-listener; do
    binary=$(find "$build" -maxdepth 2 -name "$program" -type f | head -n1)
    [ -n "$binary" ] || { fail "no $program in $build"; continue; }
    stanza=$(grep -P "^([^\t]* )?usr/bin/$program( [^\t]*)?\t" <<< "$stanzas")
    if readelf -d "$binary" | grep -q 'NEEDED.*libstdc++\.so'; then
        [ -z "$stanza" ] || fail "$program loads libstdc++.so, yet the copyright says it carries it"
    else
        grep -q 'GCC-Runtime-Library' <<< "$stanza" \
            || fail "$program carries libstdc++ and libgcc, but the copyright has no stanza for them"
    fi
done
finish "copyright file: passed"
