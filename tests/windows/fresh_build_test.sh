#!/usr/bin/env bash
# `make windows` from nothing, in a copy of the checkout whose path has a space
# in it (as users' folders often do), with a parallel make and a code-signing
# certificate the test makes itself. Then the packaging step alone, from
# scratch, a few times more with more jobs than cores. Each time the staging
# runs once, and the installer and the .zip come out whole. What ships is
# signed (osslsigncode verify), the uninstaller too, once installed, and the MSI
# with the custom-action DLL inside it.
# The copy builds what ships, not the test programs: the suite this test is
# part of builds and runs those.
#
#   fresh_build_test.sh BUILD_DIR
#
# BUILD_DIR is the test's own build; the copy is built with the toolkit
# already in the cache (windows/build-wxwidgets.sh). The installer runs in a
# wine prefix of the test's own, so that the test runs beside the others,
# which share the build's.
set -uo pipefail
build=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
source "$project/tests/e2e/e2e-harness.sh"
start_scratch
for tool in osslsigncode openssl git; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (scripts/install-deps.sh windows)"; exit 1; }
done

copy="$work/a checkout with space"
mkdir -p "$copy"
# The working tree as it is, uncommitted changes included; the copy has no
# history, so the time the .zip stamps on its files is handed over.
(cd "$project" && git ls-files -z --cached --others --exclude-standard \
    | xargs -0 -I{} sh -c '[ -e "$1" ] && printf "%s\0" "$1"' _ {} \
    | tar --null -T - -cf -) | tar -xf - -C "$copy" || { echo "FAIL: cannot copy the checkout"; exit 1; }
SOURCE_DATE_EPOCH=$(git -C "$project" log -1 --format=%ct)
export SOURCE_DATE_EPOCH

keys="$work/signing keys"
mkdir -p "$keys"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Vokra Notice Tool test signer" \
    -addext "extendedKeyUsage=codeSigning" -keyout "$keys/key.pem" -out "$keys/cert.pem" 2>/dev/null \
    || { echo "FAIL: cannot make a certificate"; exit 1; }

out="$copy/build-windows"
stage="$out/windows/stage"
staging_message="Staging the Windows program"

# check_packages LOG: one staging in LOG, a whole .zip and an installer.
check_packages() {
    local log=$1 runs
    runs=$(grep -c "$staging_message" "$log")
    [ "$runs" -eq 1 ] || fail "$(basename "$log"): staged $runs times"
    local zip setup
    zip=$(ls "$out"/vokra-notice-*-windows-x64.zip 2>/dev/null | head -n1)
    setup=$(ls "$out"/vokra-notice-*-setup.exe 2>/dev/null | head -n1)
    [ -s "$setup" ] || fail "$(basename "$log"): no installer"
    if [ -s "$zip" ]; then
        python3 -c 'import sys, zipfile; print("\n".join(zipfile.ZipFile(sys.argv[1]).namelist()))' "$zip" > "$work/names"
        for f in vokra-notice.exe vokra-notice-send.exe notice.ini THIRD-PARTY-NOTICES.txt \
                 locale/de/LC_MESSAGES/vokra-notice.mo; do
            grep -qxF "$f" "$work/names" || fail "$(basename "$log"): the zip lacks $f"
        done
    else
        fail "$(basename "$log"): no .zip"
    fi
}

started=$(date +%s)
if make -C "$copy" --no-print-directory windows JOBS=2 WINDOWS_CMAKE_ARGS=-DVOKRA_BUILD_TESTS=OFF \
        "SIGN_CERT=$keys/cert.pem" "SIGN_KEY=$keys/key.pem" > "$work/make.log" 2>&1; then
    echo "make windows in '$copy': $(( $(date +%s) - started )) s"
    check_packages "$work/make.log"
else
    tail -n 30 "$work/make.log"
    fail "make windows failed in a folder with a space in its path"
fi

for round in 1 2 3; do
    rm -rf "$stage" "$out/windows/staging/stage.stamp" "$out"/vokra-notice-*-windows-x64.zip "$out"/vokra-notice-*-setup.exe
    if cmake --build "$out" -j 4 -- --no-print-directory > "$work/round-$round.log" 2>&1; then
        check_packages "$work/round-$round.log"
    else
        tail -n 30 "$work/round-$round.log"
        fail "round $round: the packaging step failed"
    fi
done

# verify FILE: signed with the test's certificate.
verify() {
    osslsigncode verify -CAfile "$keys/cert.pem" -in "$1" > "$work/verify.log" 2>&1 \
        && grep -q 'Signature verification: ok' "$work/verify.log" \
        || { sed 's/^/    /' "$work/verify.log" | tail -n 8; fail "not signed: $(basename "$1")"; }
}
setup=$(ls "$out"/vokra-notice-*-setup.exe 2>/dev/null | head -n1)
verify "$stage/vokra-notice.exe"
verify "$stage/vokra-notice-send.exe"
[ -n "$setup" ] && verify "$setup"
msi=$(ls "$out"/vokra-notice-*-x64.msi 2>/dev/null | head -n1)
if [ -n "$msi" ]; then
    verify "$msi"
    # The custom-action DLL inside it, as Windows Installer loads it.
    msi_streams=$work/msi-binary
    mkdir -p "$msi_streams"
    (cd "$msi_streams" && msidump -s "$msi" >/dev/null 2>&1)
    if [ -f "$msi_streams/_Streams/Binary.SetupActions" ]; then
        verify "$msi_streams/_Streams/Binary.SetupActions"
    else
        fail "no custom-action DLL read from the MSI"
    fi
else
    fail "no MSI"
fi

# The uninstaller is written at install time: install, look, and take it out
# again.
if [ -n "$setup" ] && command -v wine >/dev/null; then
    export WINEPREFIX=$work/wine-prefix
    wine_run() { "$project/windows/wine-run.sh" "$WINEPREFIX" "$@"; }
    target='C:\vokra-signed-test'
    installed=$WINEPREFIX/drive_c/vokra-signed-test
    rm -rf "$installed"
    wine_run "$setup" /S "/D=$target" || fail "the signed installer failed"
    verify "$installed/uninstall.exe"
    verify "$installed/vokra-notice.exe"
    wine_run "$installed/uninstall.exe" /S "_?=$target" || fail "the signed uninstaller failed"
    rm -rf "$installed"
    wineserver -k 2>/dev/null
fi

finish "fresh build with a space in its path, parallel packaging and signing: passed"
