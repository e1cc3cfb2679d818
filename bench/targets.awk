# The targets, met or not, from the "name value" lines bench/run.sh collects in
# figures.txt; with -v md=1, the same figures as the Markdown tables of
# docs/performance.md ("Latest figures"), so one run updates the report.
#
# The targets: renderCube at most 30 us a frame; the whole paint at most 1.05 x
# its floor (taken turn about); whole frames at least 0.95 x the floor loop's.
# Each is shown by the wall clock and by processor time; on a shared machine
# the processor time is the steadier of the two.

{ f[$1] = $2 }

function verdict(value, limit, atMost) {
    if (value == "") return "not measured"
    return (atMost ? value + 0 <= limit : value + 0 >= limit) ? "met" : "NOT met"
}

# One target: the figure by the wall clock and by processor time, given by
# their names in figures.txt and shown with the printf format `shown`.
function row(label, wallKey, cpuKey, shown, limit, atMost, unit,    wall, cpu) {
    wall = fmt(shown, f[wallKey])
    cpu = fmt(shown, f[cpuKey])
    if (md) {
        printf "| %s | %s | %s | %s %s%s |\n", label, wall, cpu, atMost ? "≤" : "≥", limit, unit
    } else {
        printf "  %-40s %9s %9s   %-18s %s by processor time, %s by the wall clock\n", label, wall, cpu,
            (atMost ? "at most " : "at least ") limit unit, verdict(f[cpuKey], limit, atMost),
            verdict(f[wallKey], limit, atMost)
    }
}

function fmt(shown, value) { return value == "" ? "-" : sprintf(shown, value) }

END {
    settings["offscreen"] = "offscreen, " f["renderer_offscreen"] " renderer"
    settings["x11"] = "Xvfb, x11 driver, " f["renderer_x11"] " renderer"
    split("offscreen x11", order, " ")
    if (!md) {
        printf "\nTargets (source %s, load average %s at the start and %s at the end; medians of %s)\n",
            f["source"], f["load_start"], f["load_end"], f["repetitions"]
        printf "  %-40s %9s %9s\n", "", "wall", "processor"
    } else {
        printf "Source `%s`, load average %s at the start of the run and %s at the end, medians of %s.\n\n",
            f["source"], f["load_start"], f["load_end"], f["repetitions"]
        print "| Target | Wall clock | Processor time | Target |"
        print "|---|---:|---:|---:|"
    }
    row("renderCube, us a frame", "cube_us", "cube_cpu_us", "%.1f", 30, 1, " us")
    if ("cube_turn_cpu_us" in f)
        row("renderCube over a whole turn, us a frame", "cube_turn_us", "cube_turn_cpu_us", "%.1f", 30, 1, " us")
    row("whole paint / floor, turn about", "paired_paint_over_floor", "paired_cpu_paint_over_floor", "%.2f", 1.05, 1, "")
    for (j = 1; j <= 2; ++j)
        if (("ratio_" (s = order[j])) in f)
            row("program / floor loop, " s, "ratio_" s, "cpuratio_" s, "%.2f", 0.95, 0, "")
    if (!md) {
        if ("cube_turn_best_cpu_us" in f)
            printf "  renderCube over a whole turn: %.1f us a frame in the fastest of the runs\n", f["cube_turn_best_cpu_us"]
        if ("cube_instructions" in f)
            printf "  renderCube: %s instructions a frame (callgrind)\n", f["cube_instructions"]
        for (j = 1; j <= 2; ++j)
            if (("first_frame_" (s = order[j])) in f)
                printf "  first frame presented %.3f s after launch, %s\n", f["first_frame_" s], s
        exit
    }

    print ""
    print "| Paint stage | Wall clock, µs | Processor time, µs |"
    print "|---|---:|---:|"
    n = split("clear:clear, 76,800 `setPixel` calls;road:`drawRoad`;cube:`renderCube`;paint:**whole paint**;" \
              "floor:**floor** (tick reads + stores);floor_ticks:43,200 tick reads alone;floor_stores:76,800 stores alone",
              stages, ";")
    for (i = 1; i <= n; ++i) {
        split(stages[i], kv, ":")
        printf "| %s | %s | %s |\n", kv[2], fmt("%.1f", f[kv[1] "_us"]), fmt("%.1f", f[kv[1] "_cpu_us"])
    }
    printf "| whole paint / floor, taken turn about | %s | %s |\n", fmt("%.3f", f["paired_paint_over_floor"]),
        fmt("%.3f", f["paired_cpu_paint_over_floor"])
    if ("cube_turn_best_cpu_us" in f)
        printf "\nOver a whole turn (`bench/cube_frames`, 50,000 frames from a fixed clock) `renderCube` took %.1f us a frame in the fastest run, %.1f in the median one.\n",
            f["cube_turn_best_cpu_us"], f["cube_turn_cpu_us"]
    if ("cube_instructions" in f)
        printf "\n`renderCube` executes %s instructions a frame (callgrind, 1000 frames of `bench/cube_frames`).\n",
            f["cube_instructions"]

    print ""
    print "| Whole frames | Program | Floor loop | Present only | Program / floor loop | Launch to first frame |"
    print "|---|---:|---:|---:|---:|---:|"
    for (j = 1; j <= 2; ++j) {
        if (!(("fps_" (s = order[j]) "_program") in f)) continue
        printf "| %s, wall clock | %.1f | %.1f | %.1f | %.2f | %.3f s |\n", settings[s], f["fps_" s "_program"],
            f["fps_" s "_floor"], f["fps_" s "_present"], f["ratio_" s], f["first_frame_" s]
        printf "| the same by processor time | %.1f | %.1f | %.1f | %.2f | |\n", f["cpufps_" s "_program"],
            f["cpufps_" s "_floor"], f["cpufps_" s "_present"], f["cpuratio_" s]
    }

    print ""
    print "| Triangle fill, bounding box | Time a box pixel |"
    print "|---|---:|"
    m = 0
    for (k in f)
        if (k ~ /^triangle_[0-9]+_ns_per_px$/) {
            px = k
            gsub(/[^0-9]/, "", px)
            box[++m] = px + 0
        }
    for (i = 2; i <= m; ++i) # by size
        for (j = i; j > 1 && box[j - 1] > box[j]; --j) {
            t = box[j]; box[j] = box[j - 1]; box[j - 1] = t
        }
    for (i = 1; i <= m; ++i)
        printf "| %d pixels | %.2f ns |\n", box[i], f["triangle_" box[i] "_ns_per_px"]
}
