#!/usr/bin/env bash
# The launcher as installed, started through a symbolic link to it in another
# folder (as a person links it into ~/bin) and from a third folder: it finds the
# program and the overlay beside itself, not beside the link, and the demo runs
# as a person sees it (tools/run/window.sh). Both layouts of make install: the
# system's (bin/, lib/quorvane/, share/quorvane/) and make dist's folder.
#   launcher.sh <build folder> <xwin> <window-check>
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$1 xwin=$2 window_check=$3
overlay=$top/data/skerrow.bmp
. "$top/tools/run/window.sh"

with_scratch_display launcher || exit 1
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere" "$scratch/bin"

failed=0
# layout | cmake --install's arguments | the launcher under the prefix
for row in 'the system layout||bin/quorvane' 'the folder layout|--component folder|quorvane'; do
    IFS='|' read -r name arguments launcher <<<"$row"
    prefix=$scratch/${name// /-}
    # The icons are painted by a target of their own, as make install asks for them.
    cmake --build "$build" --target icons >"$scratch/install.log" 2>&1 &&
    # shellcheck disable=SC2086 # the arguments are words
    cmake --install "$build" --prefix "$prefix" $arguments >"$scratch/install.log" 2>&1 ||
        { echo "FAILED: $name: cmake --install:"; cat "$scratch/install.log"; failed=1; continue; }
    link=$scratch/bin/quorvane
    ln -sfn "$prefix/$launcher" "$link"
    if runs_like_a_person_sees_it "$link"; then
        echo "ok: $name, through a link from another folder"
    else
        echo "FAILED: $name, through a link from another folder"
        failed=1
    fi
done
exit $failed
