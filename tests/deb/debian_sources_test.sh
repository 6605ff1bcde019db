#!/usr/bin/env bash
# debian/ against the files it repeats facts of: the Maintainer, the home
# page and the project's terms are release/identity's and LICENSE's; the
# changelog written from NEWS is a valid one for this version and is in no
# commit; this machine has every Build-Depends.
#   debian_sources_test.sh SOURCE_DIR
set -uo pipefail
root=$1
source "$root/tests/e2e/e2e-harness.sh"
start_scratch
identity() { sed -n "s/^$1=//p" "$root/release/identity"; }
# field FILE NAME: the first paragraph's value of NAME that has one.
field() { sed -n "s/^$2: //p" "$1" | head -n1; }
control=$root/debian/control
copyright=$root/debian/copyright
maintainer="$(identity PUBLISHER) <$(identity SUPPORT_EMAIL)>"

checks=(
    "control Maintainer|$(field "$control" Maintainer)|$maintainer"
    "control Homepage|$(field "$control" Homepage)|$(identity HOMEPAGE)"
    "copyright Upstream-Contact|$(field "$copyright" Upstream-Contact)|$maintainer"
    "copyright Source|$(field "$copyright" Source)|$(identity HOMEPAGE)"
    "copyright License|$(field "$copyright" License | tr '[:upper:]' '[:lower:]')|$(identity LICENSE_NAME | tr '[:upper:]' '[:lower:]')"
    "source format|$(cat "$root/debian/source/format")|3.0 (native)"
)
for check in "${checks[@]}"; do
    IFS='|' read -r what got want <<<"$check"
    [ -n "$want" ] || fail "$what: release/identity has no value for it"
    [ "$got" = "$want" ] || fail "$what is '$got', release/identity says '$want'"
done

# The licence's paragraph holds LICENSE word for word (an empty line as " .").
licence=$(awk '/^License: /{p = (++n == 2)} p && /^ /{print substr($0, 2)}' "$copyright" | sed 's/^\.$//')
[ "$licence" = "$(cat "$root/LICENSE")" ] || fail "debian/copyright's licence text is not LICENSE"

mkdir -p "$work/debian"
"$root/deb/write-changelog" "$root" > "$work/debian/changelog" || fail "deb/write-changelog failed"
parsed=$(cd "$work" && dpkg-parsechangelog 2>&1) || fail "dpkg-parsechangelog: $parsed"
for line in "Source: vokra-notice" "Version: $("$root/version/release-notes" version "$root/NEWS")" \
            "Maintainer: $maintainer" "Distribution: unstable"; do
    grep -qxF "$line" <<<"$parsed" || fail "the changelog lacks '$line'"
done
if [ -n "$(git -C "$root" ls-files debian/changelog 2>/dev/null)" ]; then
    fail "debian/changelog is committed; NEWS is its source (deb/write-changelog)"
fi

(cd "$root" && dpkg-checkbuilddeps) || fail "dpkg-checkbuilddeps: this machine lacks Build-Depends"
finish "debian/: agrees with release/identity, LICENSE and NEWS"
