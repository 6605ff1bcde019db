#!/usr/bin/env bash
# `make package` in a copy of the checkout whose path has a space in it, as
# users' folders often do: the Makefile, the scripts and the build must quote
# every path. The copy holds the working tree as it is (tracked files,
# uncommitted changes included) and lives in the test's build folder, so that
# a compiler cache can serve later runs. What it makes stays there for the
# tests that read it (lintian, autopkgtest); the next run starts afresh.
#   space_in_path_test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(realpath "$1")
project=$2
source "$project/tests/e2e/e2e-harness.sh"

copy="$build/space in path/vokra notice"
rm -rf "$build/space in path"
mkdir -p "$copy"
snapshot=$(git -C "$project" stash create)
git -C "$project" archive "${snapshot:-HEAD}" | tar -xf - -C "$copy" || { echo "FAIL: cannot copy the checkout"; exit 1; }

# The compiler cache this build uses, if any, for the copy too.
launcher=$(sed -n 's/^CMAKE_CXX_COMPILER_LAUNCHER:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ -n "$launcher" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=$launcher CMAKE_C_COMPILER_LAUNCHER=$launcher
fi
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$("$project/build-aux/source-date-epoch")}

if ! make -C "$copy" --no-print-directory package JOBS=2 >"$build/space in path/make.log" 2>&1; then
    tail -n 30 "$build/space in path/make.log"
    fail "make package in '$copy'"
fi
debs=("$copy"/build-release/vokra-notice_*.deb)
if [ -f "${debs[0]}" ]; then
    contents=$(dpkg-deb -c "${debs[0]}")
    for program in vokra-notice vokra-notice-send vokra-notice-listener; do
        grep -q "\./usr/bin/$program\$" <<<"$contents" || fail "the package lacks /usr/bin/$program"
    done
    # No path of the copy in the programs.
    unpacked="$build/space in path/unpacked"
    dpkg-deb -x "${debs[0]}" "$unpacked"
    if grep -rl --fixed-strings "$copy" "$unpacked"; then
        fail "the package holds the path of the checkout"
    fi
    # The build's copyright file (it names the C++ runtime linked in), and the
    # changelog written from NEWS, in place of the sources' own.
    doc=$unpacked/usr/share/doc/vokra-notice
    grep -q '^Files: usr/bin/vokra-notice-send' "$doc/copyright" \
        || fail "the package's copyright file does not name the runtime linked into vokra-notice-send"
    [ "$(zcat "$doc/changelog.gz")" = "$("$project/deb/write-changelog" "$project")" ] \
        || fail "the package's changelog is not the one written from NEWS"
else
    fail "no package in '$copy/build-release'"
fi
dscs=("$copy"/build-release/source/vokra-notice_*.dsc)
[ -f "${dscs[0]}" ] || fail "no source package in '$copy/build-release/source'"
finish "make package works in a folder with a space in its path"
