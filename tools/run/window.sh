# Sourced by the scripts that show the demo's window on a virtual X server and
# look at it as a person would: tools/run/run-demo.sh, make dist-test and make
# readme-test.

# A virtual X server of the window's size for this script, its display in
# DISPLAY; stop_display ends it. $1: a folder for its files.
start_display() {
    local dir=$1
    # Made here, so the wait below never looks for a file the server's start has
    # not yet opened.
    : >"$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x960x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
    xvfb_pid=$!
    # The number is complete once its newline is there.
    for _ in $(seq 100); do [ "$(wc -l <"$dir/display")" -ge 1 ] && break; sleep 0.1; done
    [ -s "$dir/display" ] || { echo "the virtual X server did not start:" >&2; cat "$dir/xvfb.log" >&2; return 1; }
    export DISPLAY=:$(cat "$dir/display")
    # The only display is this one: SDL would try Wayland first and complain
    # that the session has none.
    export SDL_VIDEO_DRIVER=x11
    unset WAYLAND_DISPLAY
}
# Waited for, so that the server's lock and socket in /tmp go before the caller ends.
stop_display() {
    if [ -n "${xvfb_pid:-}" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    xvfb_pid=
}
# A scratch folder, $scratch, under TMPDIR for a script that judges runs, with a
# virtual X server of its own; both go when the script ends. $1: what the
# folder is named for.
with_scratch_display() {
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-$1.XXXXXX")
    trap 'stop_display; rm -rf "$scratch"' EXIT
    start_display "$scratch"
}

# Starts a command from folder $elsewhere, waits for its window, takes
# photographs until window-check sees the demo running (the overlay over a
# moving frame), closes the window as its close button would, and expects
# status 0 and a log with no error. Each step may take $patience seconds: wine
# starts slowly, and qemu runs the AArch64 program many times slower.
# Needs: $xwin, $window_check, $overlay, $elsewhere and a folder $scratch.
patience=${patience:-120}
# Waits up to $patience seconds for the window of process $1, no longer than the
# process runs: one that has ended shows no window.
window_of() {
    for _ in $(seq "$patience"); do
        "$xwin" wait Quorvane 1 2>/dev/null && return 0
        kill -0 "$1" 2>/dev/null || { "$xwin" wait Quorvane 0 2>/dev/null; return; }
    done
    return 1
}
runs_like_a_person_sees_it() {
    local log=$scratch/run.log status=0 seen=
    (cd "$elsewhere" && exec "$@") >"$log" 2>&1 &
    local pid=$!
    if window_of "$pid"; then
        for _ in $(seq "$patience"); do
            "$xwin" shot Quorvane "$scratch/before.ppm" && sleep 0.5 && "$xwin" shot Quorvane "$scratch/after.ppm" &&
                "$window_check" "$scratch/before.ppm" "$scratch/after.ppm" "$overlay" >"$scratch/seen" &&
                seen=1 && break
            sleep 0.5
        done
        cat "$scratch/seen"
        "$xwin" close Quorvane
    else
        echo "no window appeared"
    fi
    for _ in $(seq $((patience * 10))); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null && echo "still running $patience s after its window was closed"
    wait "$pid" || status=$?
    if grep -qi "error" "$log" || [ "$status" -ne 0 ] || [ -z "$seen" ]; then
        echo "ended with status $status; its output:"
        cat "$log"
        return 1
    fi
}
