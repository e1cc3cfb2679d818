#!/usr/bin/env bash
# Runs fuzz targets one after another: run.sh <build dir> <seconds each> <target>...
# Each starts from its seeds and findings in tests/fuzz/corpus/<target>/ and what
# earlier runs kept in <build dir>/corpus/<target>/. A finding is written to
# <build dir>/findings/<target>/ and fails the run. With CONTROL=1 (make
# fuzz-control) the targets carry their deliberate faults: each starts from its
# seeds alone, with nothing kept from earlier runs, and must find its fault within
# the time; the run reports how soon.
set -uo pipefail

build=$1 seconds=$2
shift 2
top=$(cd "$(dirname "$0")/../.." && pwd)
status=0
for target in "$@"; do
    exe=$build/tests/fuzz/fuzz_$target
    findings=$build/findings/$target
    log=$build/fuzz-$target.log
    [ "${CONTROL:-}" = 1 ] && rm -rf "$findings"
    mkdir -p "$findings"
    if [ "${CONTROL:-}" = 1 ]; then
        corpus=$(mktemp -d)
        dirs=("$corpus" "$top/tests/fuzz/corpus/$target")
    else
        corpus=$build/corpus/$target
        mkdir -p "$corpus"
        dirs=("$corpus" "$top/tests/fuzz/corpus/$target")
    fi
    start=$(date +%s.%N)
    # A hang is an input still running after a minute of wall-clock time. A
    # large picture takes a few seconds of processor time when everything is
    # instrumented, and several times that on a machine busy with other work.
    # The header target lets SDL allocate a 2 GiB picture, which libFuzzer's
    # default limit of 2 GiB would report as running out of memory.
    flags=()
    [ "$target" = bmp_header ] && flags=(-rss_limit_mb=3584)
    "$exe" -max_total_time="$seconds" -timeout=60 -print_final_stats=1 -artifact_prefix="$findings/" "${flags[@]}" \
        "${dirs[@]}" >"$log" 2>&1
    result=$?
    elapsed=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(awk -v n="${runs:-0}" -v s="$elapsed" 'BEGIN { printf "%d", n / s }')
    if [ "${CONTROL:-}" = 1 ]; then
        rm -rf "$corpus"
        if [ $result -ne 0 ] && [ -n "$(ls "$findings")" ]; then
            printf 'fuzz %-10s control caught after %.1f s, %s runs (%s a second): %s\n' "$target" "$elapsed" \
                "$runs" "$rate" "$(grep -m 1 -E 'differ|ERROR|frame [0-9]' "$log")"
        else
            printf 'fuzz %-10s control NOT caught in %.0f s, %s runs\n' "$target" "$elapsed" "$runs"
            status=1
        fi
    elif [ $result -ne 0 ]; then
        printf 'fuzz %-10s FAILED after %.0f s, %s runs; see %s and %s\n' "$target" "$elapsed" "$runs" "$log" "$findings"
        status=1
    else
        printf 'fuzz %-10s clean: %s runs in %.0f s (%s a second), corpus %s inputs\n' "$target" "$runs" \
            "$elapsed" "$rate" "$(ls "$corpus" | wc -l)"
    fi
done
exit $status
