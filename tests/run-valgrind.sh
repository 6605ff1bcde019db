#!/usr/bin/env bash
# Runs the test programs that need no display under valgrind's memcheck and
# prints each one's error and leak summary. Fails on any memory error or
# definite leak. Full reports: BUILD_DIR/valgrind/<program>.log
# Usage: run-valgrind.sh BUILD_DIR [PROGRAM...]   (PROGRAM: some of the list below)
set -uo pipefail
build_dir=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
shift
out="$build_dir/valgrind"
mkdir -p "$out"

programs=(
    tests/settings_tests
    tests/notice_tests
    tests/connection_tests
    tests/cli_tests
    tests/demo/vokra_listener_decoder_tests
)
[ $# -gt 0 ] && programs=("$@")

failed=0
for program in "${programs[@]}"; do
    name=$(basename "$program")
    log="$out/$name.log"
    valgrind --tool=memcheck --suppressions="$here/valgrind.supp" --leak-check=full --show-leak-kinds=definite,indirect,possible \
        --errors-for-leak-kinds=definite --track-origins=yes --error-exitcode=99 \
        --log-file="$log" "$build_dir/$program" --gtest_brief=1 >"$out/$name.out" 2>&1
    status=$?
    errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9,]*\) errors.*/\1/p' "$log" | tail -n1)
    definite=$(sed -n 's/.*definitely lost: \([0-9,]* bytes in [0-9,]* blocks\).*/\1/p' "$log" | tail -n1)
    possible=$(sed -n 's/.*possibly lost: \([0-9,]* bytes in [0-9,]* blocks\).*/\1/p' "$log" | tail -n1)
    echo "$name: ${errors:-?} errors, definitely lost ${definite:-0 bytes}, possibly lost ${possible:-0 bytes}"
    if [ "$status" -ne 0 ]; then
        echo "$name: FAILED (status $status), see $log" >&2
        failed=1
    fi
done
exit "$failed"
