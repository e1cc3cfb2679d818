#!/usr/bin/env bash
# Runs every benchmark and prints the ratios they are judged by (`make bench`):
#   1. paint_bench: each paint stage and the whole paint against the floor, and
#      the triangle fill's cost per visited pixel;
#   2. whole frames per second of the real program, of the floor loop and of
#      presentation alone, headless (offscreen driver, software renderer) and in
#      a virtual X server (x11 driver, the renderer SDL picks there);
#   3. the plot of the stage costs against the floor;
#   4. the targets, met or not, and the same figures as Markdown tables for
#      docs/performance.md.
#
#   bench/run.sh [BUILD_DIR]     (default build-bench)
#   BENCH_REPETITIONS=n          runs of everything, medians reported (default 5)
#   BENCH_FRAMES=n               frames timed in each program run (default 150)
#
# The figures of one run are best compared with each other: a machine shared
# with other work slows every figure, and the runs are interleaved so that it
# slows them alike.
#
# Results go to BUILD_DIR/results: paint.txt, figures.txt, performance.png and
# figures.md, whose tables replace those under "Latest figures" in the report.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$top/build-bench}" && pwd)
reps=${BENCH_REPETITIONS:-5}
count=${BENCH_FRAMES:-150}
results=$build/results
mkdir -p "$results"
figures=$results/figures.txt

for f in bench/paint_bench bench/floor_loop bench/libframe_count.so bench/cube_frames quorvane bench/perf-plot; do
    [ -e "$build/$f" ] || { echo "bench: $build/$f is missing; Google Benchmark not found when configuring? (cmake/setup/native.sh bench)" >&2; exit 1; }
done

loadStart=$(cut -d' ' -f1 /proc/loadavg)
echo "bench: $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
source=unknown
if git -C "$top" rev-parse --git-dir >/dev/null 2>&1; then
    source=$(git -C "$top" rev-parse --short HEAD)$(git -C "$top" diff --quiet HEAD -- src || echo '+changes')
    echo "bench: source $source"
fi

# ---- 1. Paint stages, side by side in one run; repetitions interleaved at
# random so that a busy spell on the machine falls on all of them alike.
"$build/bench/paint_bench" --benchmark_repetitions="$reps" --benchmark_enable_random_interleaving=true \
    --benchmark_report_aggregates_only=true --benchmark_color=false --figures="$figures" | tee "$results/paint.txt"
{
    echo "source $source"
    echo "load_start $loadStart"
} >>"$figures"

# The cube's instructions a frame, counted by callgrind: a count, unlike a time,
# is the same on a busy machine, so it compares two versions of the fill anywhere.
if command -v valgrind >/dev/null; then
    instructions() { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$build/bench/cube_frames" "$1" 2>&1 |
        sed -n 's/.*Collected : //p'; }
    cubeInstructions=$((($(instructions 1000) - $(instructions 0)) / 1000))
    echo "cube_instructions $cubeInstructions" >>"$figures"
    echo "renderCube: $cubeInstructions instructions a frame (callgrind, 1000 frames of cube_frames)"
else
    echo "bench: no valgrind, so no instruction count of the cube" >&2
fi

# The cube over a whole turn: 50,000 frames from a fixed clock, processor time.
# A run of the same frames can take half as long again as another when the
# machine's other guests are busy; the fastest run is the least disturbed.
turns=$(for r in $(seq "$reps"); do "$build/bench/cube_frames" 50000 | cut -d' ' -f1; done | sort -g)
cubeTurn=$(echo "$turns" | sed -n "$(((reps + 1) / 2))p")
cubeTurnBest=$(echo "$turns" | head -1)
{
    echo "cube_turn_cpu_us $cubeTurn"
    echo "cube_turn_best_cpu_us $cubeTurnBest"
} >>"$figures"
echo "renderCube over a whole turn: $cubeTurn us a frame, $cubeTurnBest in the fastest run" \
    "(processor time, 50,000 frames of cube_frames, median of $reps)"

# ---- 2. Whole frames.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-bench.XXXXXX")
xvfb=
# Xvfb waited for, so that its lock and socket in /tmp go with it.
trap 'if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" || true; fi; rm -rf "$tmp"' EXIT

# frames SETTING PROGRAM [ARG]: one timed run, from the project folder (the
# overlay is found relative to it); prints "fps cpu-fps renderer first", cpu-fps
# being frames per second of the process's own processor time and first the
# seconds from launch to the end of the first present.
frames() {
    local setting=$1
    shift
    local env=(SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software)
    [ "$setting" = x11 ] && env=(SDL_VIDEO_DRIVER=x11 DISPLAY="$display")
    rm -f "$tmp/count"
    if ! (cd "$top" && env "${env[@]}" LD_PRELOAD="$build/bench/libframe_count.so" FRAME_COUNT_WARMUP=20 \
        FRAME_COUNT_FRAMES="$count" FRAME_COUNT_OUT="$tmp/count" FRAME_COUNT_LAUNCH="$(date +%s%N)" \
        timeout 300 "$@" >/dev/null 2>"$tmp/err") ||
        [ ! -s "$tmp/count" ]; then
        echo "bench: $* failed under $setting:" >&2
        cat "$tmp/err" >&2
        return 1
    fi
    awk '{ printf "%s %.3f %s %s\n", $6, $2 / $8, $10, $12 }' "$tmp/count"
}

median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

display=
if command -v Xvfb >/dev/null; then
    Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
    xvfb=$!
    for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
    [ -s "$tmp/display" ] && display=:$(cat "$tmp/display")
fi
settings=(offscreen)
if [ -n "$display" ]; then settings+=(x11); else echo "bench: no Xvfb, so no frame rates under X" >&2; fi

# The three programs run back to back in each round, so the program and its
# floor loop meet much the same load; their ratio is taken within each round.
echo
echo "Whole frames: $reps rounds of the program, the floor loop and presentation alone, $count frames each"
for setting in "${settings[@]}"; do
    for what in program floor present ratio cpuprogram cpufloor cpupresent cpuratio first; do : >"$tmp/$setting-$what"; done
    for round in $(seq "$reps"); do
        read -r pf pc renderer first < <(frames "$setting" "$build/quorvane")
        echo "$first" >>"$tmp/$setting-first"
        read -r ff fc _ < <(frames "$setting" "$build/bench/floor_loop")
        read -r rf rc _ < <(frames "$setting" "$build/bench/floor_loop" present)
        echo "$pf" >>"$tmp/$setting-program"; echo "$ff" >>"$tmp/$setting-floor"; echo "$rf" >>"$tmp/$setting-present"
        echo "$pc" >>"$tmp/$setting-cpuprogram"; echo "$fc" >>"$tmp/$setting-cpufloor"; echo "$rc" >>"$tmp/$setting-cpupresent"
        awk -v p="$pf" -v f="$ff" 'BEGIN { print p / f }' >>"$tmp/$setting-ratio"
        awk -v p="$pc" -v f="$fc" 'BEGIN { print p / f }' >>"$tmp/$setting-cpuratio"
        printf '  %-9s round %d: program %7.2f, floor loop %7.2f, present only %7.2f fps (by processor time %7.2f, %7.2f, %7.2f); first frame after %.3f s\n' \
            "$setting" "$round" "$pf" "$ff" "$rf" "$pc" "$fc" "$rc" "$first"
    done
    {
        echo "renderer_$setting $renderer"
        echo "fps_${setting}_program $(median <"$tmp/$setting-program")"
        echo "fps_${setting}_floor $(median <"$tmp/$setting-floor")"
        echo "fps_${setting}_present $(median <"$tmp/$setting-present")"
        echo "ratio_${setting} $(median <"$tmp/$setting-ratio")"
        echo "cpufps_${setting}_program $(median <"$tmp/$setting-cpuprogram")"
        echo "cpufps_${setting}_floor $(median <"$tmp/$setting-cpufloor")"
        echo "cpufps_${setting}_present $(median <"$tmp/$setting-cpupresent")"
        echo "cpuratio_${setting} $(median <"$tmp/$setting-cpuratio")"
        echo "first_frame_${setting} $(median <"$tmp/$setting-first")"
    } >>"$figures"
done

# ---- Summary.
get() { awk -v k="$1" '$1 == k { print $2 }' "$figures"; }
echo
echo "Whole frames per second, medians (program / floor loop: the median of each round's ratio; target 0.95 at least)"
printf '  %-26s %8s %11s %13s %22s\n' "" program "floor loop" "present only" "program / floor loop"
for setting in "${settings[@]}"; do
    label="$setting ($(get "renderer_$setting"))"
    [ "$setting" = x11 ] && label="x11 in Xvfb ($(get "renderer_$setting"))"
    for clock in "" cpu; do
        awk -v l="$label" -v c="$clock" -v p="$(get "${clock}fps_${setting}_program")" -v f="$(get "${clock}fps_${setting}_floor")" \
            -v r="$(get "${clock}fps_${setting}_present")" -v q="$(get "${clock}ratio_${setting}")" 'BEGIN {
            if (c == "cpu") l = "  by processor time"
            printf "  %-26s %8.1f %11.1f %13.1f %22.2f\n", l, p, f, r, q }'
    done
done
awk -v p="$(get paint_cpu_us)" -v f="$(get floor_cpu_us)" -v t="$(get floor_ticks_cpu_us)" \
    -v pp="$(get paired_cpu_paint_over_floor)" -v pt="$(get paired_cpu_ticks_over_floor)" 'BEGIN {
    printf "\nWhole paint / floor by processor time: %.2f, or %.2f taken turn about (target 1.05 at most)\n", p / f, pp
    printf "The tick reads alone take %.0f %% of the floor (%.0f %% turn about)\n", 100 * t / f, 100 * pt }'

echo "load_end $(cut -d' ' -f1 /proc/loadavg)" >>"$figures"

# ---- 3. The plot.
# The browser's figures go beside these where make bench-web has left them.
web=$top/build-wasm/results/web-figures.txt
[ -f "$web" ] && cat "$web" >>"$figures"
"$build/bench/perf-plot" "$figures" "$results/performance.png"

# ---- 4. The targets, and the figures as the report's tables.
awk -f "$top/bench/targets.awk" "$figures" | tee "$results/targets.txt"
awk -v md=1 -f "$top/bench/targets.awk" "$figures" >"$results/figures.md"
echo "bench: results in $results (figures.md and performance.png update docs/performance.md)"
