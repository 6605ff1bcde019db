#!/usr/bin/env bash
# The winget manifests make-release writes, on a small dist/ of this build's
# two installers: the fields winget requires, both installers, and hashes
# that match the files; a file changed after the manifests were written is
# caught.
#   winget_manifest_test.sh BUILD_DIR
set -uo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
source "$project/tests/e2e/e2e-harness.sh"
start_scratch

dist=$work/dist
mkdir -p "$dist"
cp "$build"/vokra-notice-*-setup.exe "$build"/vokra-notice-*-x64.msi "$dist/" \
    || { echo "FAIL: the installers are not built"; exit 1; }
version=$(basename "$dist"/vokra-notice-*-setup.exe | sed 's/^vokra-notice-//; s/-setup\.exe$//')
"$project/release/winget-manifests" "$dist" "$version" "https://downloads.example/vokra-notice/$version/" \
    || fail "winget-manifests failed"
find "$dist/winget" -type f | sed "s|^$dist/|    |"
"$here/check_winget_manifests.py" "$dist" || fail "the manifests do not check"

echo changed >> "$dist/vokra-notice-$version-x64.msi"
"$here/check_winget_manifests.py" "$dist" > "$work/changed" && fail "a changed MSI passed the check"
grep -q 'msi: InstallerSha256 does not match' "$work/changed" || fail "the changed MSI was not named: $(cat "$work/changed")"

finish "winget manifests: passed"
