#!/usr/bin/env bash
# lintian --pedantic on the Debian package: no error, no warning, and every
# info, pedantic or experimental tag listed with its reason in the allow-list.
# A listed tag lintian no longer shows fails too, so the list stays true.
#   lintian_test.sh BUILD_DIR|PACKAGE.deb ALLOW_LIST
# Given a build folder, it packs that build (cpack) into a scratch folder first.
set -uo pipefail
source "$(dirname "$0")/../e2e/e2e-harness.sh"
target=$1
allow_list=$2
start_scratch

if [ -d "$target" ]; then
    cpack -G DEB --config "$target/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 \
        || { cat "$work/cpack.log"; echo "FAIL: cpack"; exit 1; }
    debs=("$work"/*.deb)
    deb=${debs[0]}
else
    deb=$target
fi
[ -f "$deb" ] || { echo "FAIL: no package at $deb"; exit 1; }

# lintian prints "X: PACKAGE: TAG [CONTEXT]"; what matters is the level, the
# tag and its context.
lintian --pedantic --display-info --display-experimental --tag-display-limit 0 "$deb" \
    >"$work/lintian.out" 2>"$work/lintian.err"
grep -v 'running with root privileges' "$work/lintian.err" >&2
shown=$(sed -n 's/^\([EWIPX]\): [^ ]*: /\1 /p' "$work/lintian.out" | LC_ALL=C sort -u)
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
