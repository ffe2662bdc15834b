#!/usr/bin/env bash
# Runs every fuzzer for SECONDS on its corpus, which lives in the build folder and grows from
# the generated seeds; prints each one's speed, coverage (libFuzzer's cov: edges, ft: features
# of the instrumented code; Qt's decoder is not instrumented) and corpus size. A finding
# (crash, leak, timeout, allocation past the bound) fails the run and leaves its input in
# BUILD/artifacts.
# usage: fuzz/run-fuzzers.sh BUILD SECONDS
set -euo pipefail
build=$1
seconds=$2

rm -rf "$build/seeds"
"$build/make_seeds" "$build/seeds"
mkdir -p "$build/artifacts"

status=0
for target in tileinfo bitmap bitmap_file; do
    case $target in
        # Just past the longest TileInfo file.
        tileinfo) options=(-max_len=24064) ;;
        # As large as a real sheet: the largest seed is a whole 8-bit foreground sheet (1.5 MB).
        bitmap | bitmap_file) options=(-max_len=2097152) ;;
    esac
    corpus=$build/corpus/$target
    log=$build/fuzz-$target.log
    mkdir -p "$corpus"
    # One decoded image may take 256 MiB (the decoder's bound); nothing may take more.
    if ! "$build/fuzz_$target" "${options[@]}" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=300 -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$corpus" "$build/seeds/$target" >"$log" 2>&1; then
        echo "fuzz_$target: FINDING, see $log and $build/artifacts/"
        tail -n 40 "$log"
        status=1
        continue
    fi
    speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    units=$(grep -o 'corp: [0-9]*/[0-9a-zA-Z]*' "$log" | tail -n 1 | cut -d' ' -f2)
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)
    echo "fuzz_$target: ${seconds} s, $runs runs, $speed exec/s, $coverage, corpus $units (units/bytes), $(ls "$corpus" | wc -l) files kept in $corpus"
done
exit $status
