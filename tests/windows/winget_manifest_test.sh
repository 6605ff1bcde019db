#!/usr/bin/env bash
# The winget manifests make-release writes, on a small dist/ of this build's
# two installers, once for a release meant for publication (an address
# given) and once without: valid against winget's 1.12.0 schemas, the
# release's identity, both installers with their switches, hashes that match
# the files; a file changed after the manifests were written is caught.
#   winget_manifest_test.sh BUILD_DIR
# The schemas: third_party/winget-schemas/ of the shared folder beside the
# checkout (VOKRA_WINGET_SCHEMAS: another folder); without them, skipped.
set -uo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
source "$project/tests/e2e/e2e-harness.sh"
schemas=${VOKRA_WINGET_SCHEMAS:-$project/../shared/third_party/winget-schemas/v1.12.0}
if [ ! -f "$schemas/manifest.installer.1.12.0.json" ]; then
    echo "SKIP: winget's 1.12.0 manifest schemas are not in $schemas"
    exit 77
fi
# Debian's python3, with python3-jsonschema and python3-yaml.
check() { /usr/bin/python3 "$here/check_winget_manifests.py" "$1" "$schemas" "$project/release/identity" "${@:2}"; }
start_scratch

version=$(basename "$build"/vokra-notice-*-setup.exe | sed 's/^vokra-notice-//; s/-setup\.exe$//')
url=https://downloads.example/vokra-notice/$version/
for mode in published unpublished; do
    dist=$work/$mode
    mkdir -p "$dist"
    cp "$build"/vokra-notice-*-setup.exe "$build"/vokra-notice-*-x64.msi "$dist/" \
        || { echo "FAIL: the installers are not built"; exit 1; }
    if [ "$mode" = published ]; then
        "$project/release/winget-manifests" "$dist" "$version" "$url" > /dev/null || fail "winget-manifests failed"
        check "$dist" --url "$url" || fail "the manifests of a published release do not check"
    else
        "$project/release/winget-manifests" "$dist" "$version" > /dev/null || fail "winget-manifests failed"
        check "$dist" --unpublished || fail "the manifests of an unpublished release do not check"
    fi
done
find "$work/published/winget" -type f | sed "s|^$work/published/|    |"
"$project/release/winget-manifests" "$work/published" "$version" "http://downloads.example/" > "$work/http" 2>&1 \
    && fail "an address that is not https:// was taken"

echo changed >> "$work/published/vokra-notice-$version-x64.msi"
check "$work/published" --url "$url" > "$work/changed" && fail "a changed MSI passed the check"
grep -q 'msi: InstallerSha256 does not match' "$work/changed" || fail "the changed MSI was not named: $(cat "$work/changed")"

finish "winget manifests: passed"
