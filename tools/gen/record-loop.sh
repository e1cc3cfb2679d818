#!/usr/bin/env bash
# Records the README's moving picture: the real program runs headless under SDL's
# offscreen driver with the test probe preloaded, which dumps every window it
# presents and steps the clock so that each frame comes DELAY_MS after the one
# before (the road's reads and the cube's, 43,203 a frame, spread over the
# frame's milliseconds, as when it runs at that rate). The first SKIP frames are
# left out, so the loop opens on a cube already turned; make-loop turns the rest
# into an animated PNG, half the window's size.
#
#   tools/gen/record-loop.sh BUILD_DIR OUT.png
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "${1:-$top/build}")
out=$(realpath -m "${2:-$top/docs/loop.png}")
start=${START_MS:-60000} # a minute in: the cube turns at a pace the eye can follow
frames=${FRAMES:-30}
skip=${SKIP:-15}
delay=${DELAY_MS:-40}
reads=43203

for f in quorvane tests/libprobe.so tools/make-loop; do
    [ -e "$build/$f" ] || { echo "record-loop: $build/$f is missing (make loop builds it)" >&2; exit 1; }
done
tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-loop.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
cd "$top"
# The program says nothing when it runs as it should: a word from it (an overlay
# it could not load, say) would be in the picture.
SDL_VIDEO_DRIVER=offscreen SDL_RENDER_DRIVER=software LD_PRELOAD="$build/tests/libprobe.so" \
    PROBE_TICKS="$start/$((reads / delay))" PROBE_FRAMES="$((skip + frames))" PROBE_DUMP="$tmp" "$build/quorvane" \
    >"$tmp/said" 2>&1
if [ -s "$tmp/said" ]; then
    echo "record-loop: the program said this, so the picture would not be the demo as shipped:" >&2
    cat "$tmp/said" >&2
    exit 1
fi
windows=()
for ((i = skip + 1; i <= skip + frames; ++i)); do windows+=("$tmp/window-$i.bmp"); done
mkdir -p "$(dirname "$out")"
"$build/tools/make-loop" "$out" 2 "$delay" "${windows[@]}"
echo "record-loop: $frames frames, $delay ms each: $out ($(du -k "$out" | cut -f1) kB)"
