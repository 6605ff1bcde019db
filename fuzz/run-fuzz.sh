#!/usr/bin/env bash
# Runs every fuzz target in BUILD_DIR for SECONDS each, starting from the seed
# corpus in fuzz/corpus/<target>/. New inputs go to BUILD_DIR/corpus/<target>/
# (the seeds in the repository stay as they are); a crashing, leaking or
# hanging input goes to BUILD_DIR/findings/<target>/ and fails the run.
# Usage: run-fuzz.sh BUILD_DIR SECONDS
set -uo pipefail
build_dir=$(realpath "$1")
seconds=$2
fuzz_dir=$(realpath "$(dirname "$0")")

# clang's runtime symbolises reports with llvm-symbolizer when it can find it.
if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

failed=0
for target in settings_reader_fuzzer notice_text_fuzzer command_line_fuzzer packet_decoder_fuzzer \
              listener_stream_fuzzer installer_values_fuzzer option_numbers_fuzzer; do
    binary="$build_dir/$target"
    [ -x "$binary" ] || { echo "$target: not built in $build_dir" >&2; failed=1; continue; }
    work="$build_dir/corpus/$target"
    findings="$build_dir/findings/$target"
    log="$build_dir/$target.log"
    mkdir -p "$work" "$findings"

    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048
             -print_final_stats=1 -artifact_prefix="$findings/")
    [ -f "$fuzz_dir/$target.dict" ] && options+=(-dict="$fuzz_dir/$target.dict")

    echo "$target: fuzzing for ${seconds}s (log: $log)"
    "$binary" "${options[@]}" "$work" "$fuzz_dir/corpus/$target" >"$log" 2>&1
    status=$?

    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n1)
    echo "$target: ${runs:-?} executions in ${took:-?}s, corpus now $(ls "$work" | wc -l) new inputs"
    if [ "$status" -ne 0 ]; then
        echo "$target: FINDING (exit status $status); inputs in $findings:" >&2
        ls "$findings" >&2
        grep -E 'invariant broken|ERROR|SUMMARY|runtime error' "$log" | head -n 20 >&2
        failed=1
    fi
done
exit "$failed"
