#!/usr/bin/env bash
# lintian --pedantic on the Debian package or the source package: no error,
# no warning, and every info, pedantic or experimental tag listed with its
# reason in the allow-list. A listed tag lintian no longer shows fails too, so
# the list stays true.
#   lintian_test.sh PACKAGE.deb|SOURCE.dsc|RELEASE_DIR ALLOW_LIST [source]
# Given the folder `make package` filled, it takes the .deb there, or with
# `source` the source package's .dsc.
set -uo pipefail
source "$(dirname "$0")/../e2e/e2e-harness.sh"
target=$1
allow_list=$2
start_scratch

if [ -d "$target" ] && [ "${3:-}" = source ]; then
    found=("$target"/source/vokra-notice_*.dsc)
    target=${found[-1]}
elif [ -d "$target" ]; then
    found=("$target"/vokra-notice_*.deb)
    target=${found[-1]}
fi
[ -f "$target" ] || { echo "FAIL: no package at $target (run make package)"; exit 1; }

# lintian mangles a path with letters beyond ASCII and then finds no file
# there: it reads a copy in the scratch folder (with a source package's
# tarballs, the files its .dsc lists).
mkdir "$work/package"
cp -- "$target" "$work/package/"
if [[ $target == *.dsc ]]; then
    while read -r _ _ name; do
        cp -- "$(dirname "$target")/$name" "$work/package/" || fail "$name, listed in the .dsc, is missing"
    done < <(sed -n '/^Files:/,/^[^ ]/s/^ //p' "$target")
fi
target=$work/package/$(basename "$target")

# lintian prints "X: PACKAGE[ source]: TAG [CONTEXT]"; what matters is the
# level, the tag and its context.
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$target" \
    >"$work/lintian.out" 2>"$work/lintian.err"
status=$?
grep -v 'running with root privileges' "$work/lintian.err" >&2
# 1 is "tags shown"; anything else, or a package it skipped, means it checked nothing.
[ "$status" -le 1 ] || fail "lintian ended with status $status"
grep -qi 'skipping\|no packages selected' "$work/lintian.err" "$work/lintian.out" \
    && { echo "FAIL: lintian did not check $target"; exit 1; }
shown=$(sed -n 's/^\([EWIPX]\): [^ ]*\( source\)\{0,1\}: /\1 /p' "$work/lintian.out" | LC_ALL=C sort -u)
echo "lintian: $(grep -c '^E' <<<"$shown") errors, $(grep -c '^W' <<<"$shown") warnings," \
     "$(grep -c '^[IPX]' <<<"$shown") info/pedantic/experimental tags"

# The allow-list: "TAG [CONTEXT]: REASON", comments and blank lines aside.
allowed=()
while IFS= read -r line; do
    case "$line" in ''|'#'*) continue ;; esac
    entry=${line%%: *}
    reason=${line#"$entry"}
    reason=${reason#: }
    [ -n "$reason" ] && [ "$reason" != "$line" ] || fail "allow-list entry without a reason: $line"
    allowed+=("$entry")
done <"$allow_list"

while IFS= read -r tag; do
    [ -n "$tag" ] || continue
    level=${tag%% *}
    entry=${tag#* }
    case "$level" in
        E|W) fail "lintian $level: $entry" ;;
        *) printf '%s\n' "${allowed[@]}" | grep -qxF -- "$entry" \
               || fail "lintian $level: $entry (neither fixed nor in $(basename "$allow_list"))" ;;
    esac
done <<<"$shown"
for entry in "${allowed[@]}"; do
    grep -qxF -- "${entry}" <<<"$(sed 's/^[IPX] //' <<<"$shown")" \
        || fail "$(basename "$allow_list") lists '$entry', which lintian no longer shows"
done

finish "lintian: nothing but the tags $(basename "$allow_list") explains"
