#!/usr/bin/env bash
# Runs the demo from the project folder, where it finds data/skerrow.bmp.
# Without a display it runs the demo in a virtual X server for a few seconds
# instead, saves what the window showed as a PNG, and closes the window the way
# a person would, through its close button's request.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(realpath "${1:-$top/build/quorvane}")
xwin=$(dirname "$bin")/tools/xwin
seconds=${SECONDS_TO_RUN:-5}
shot=${SHOT:-$top/out/quorvane.png}
cd "$top"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin"
fi

echo "run: no display here, so the demo runs in a virtual X server for $seconds seconds"
command -v Xvfb >/dev/null || { echo "run: Xvfb is missing (Debian: apt-get install xvfb)" >&2; exit 1; }
. "$top/tools/run/window.sh"
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-run.XXXXXX")
trap 'stop_display; rm -rf "$tmp"' EXIT
start_display "$tmp"

"$bin" &
demo=$!
"$xwin" wait Quorvane 20
# From the first frame on screen, however long the start took; watched rather
# than slept through, so that what is said of the window is what it showed.
"$xwin" drawn Quorvane 20
watched=$("$xwin" watch Quorvane "$seconds")
echo "run: $watched"
mkdir -p "$(dirname "$shot")"
"$xwin" shot Quorvane "$shot"
"$xwin" close Quorvane
status=0
wait "$demo" || status=$?
echo "run: the demo ended with status $status; what its window showed: $shot"
exit "$status"
