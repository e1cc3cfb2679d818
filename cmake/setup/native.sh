#!/usr/bin/env bash
# Brings what building, running and testing need onto a Debian-like machine:
#   cmake/setup/native.sh run    the compiler, CMake, SDL3 and what the tools build on
#   cmake/setup/native.sh test   the same, plus GoogleTest and the virtual X server
#   cmake/setup/native.sh bench  the same, plus Google Benchmark
#   cmake/setup/native.sh clang  what test needs, plus Clang, its sanitizers' runtime and
#                                the llvm-symbolizer that runtime names a report's frames with
# (the packages of each: cmake/setup/packages.txt).
# A system SDL3 is used where CMake finds one that reads BMP pictures right
# (cmake/sdl3/bmp-probe.c).
# Otherwise SDL3 is built once from Debian's trixie source package, patched
# (cmake/sdl3/), into .deps/sdl3 (ignored by git) and reused after.
set -euo pipefail

what=${1:-run}
top=$(cd "$(dirname "$0")/../.." && pwd)
deps=$top/.deps
prefix=$deps/sdl3
stamp=$deps/setup-$what.done

who=setup by_hand_too="and SDL3 3.2 or later"
. "$top/cmake/setup/apt.sh"
refuse_root_in_others_clone "make (or bash cmake/setup/native.sh $what)"

# The stamp names the packages it saw installed, so a longer list installs again.
case $what in
    run | test | clang | bench) wanted=$(packages_for "$what" | sha256sum | cut -c1-16) ;;
    *) fail "unknown target '$what' (run, test, clang, bench)" ;;
esac
[ "$(cat "$stamp" 2>/dev/null)" = "$wanted" ] || need_packages_of "$what"

# The system's SDL3 where it reads BMP pictures right; otherwise the
# project's own, patched (cmake/sdl3/), which build.sh keeps up to date. The
# verdict on the system's holds until the probe changes.
mkdir -p "$deps"
probed=$(sha256sum <"$top/cmake/sdl3/bmp-probe.c" | cut -c1-16)
if [ "$(cat "$deps/system-sdl3" 2>/dev/null)" != "$probed" ]; then
    rm -f "$deps/system-sdl3"
    if [ ! -f "$prefix/.built" ]; then
        verdict=0
        wrong=$(bash "$top/cmake/sdl3/probe.sh") || verdict=$?
        case $verdict in
            0) say "using the system's SDL3"; echo "$probed" >"$deps/system-sdl3" ;;
            1) say "the system's SDL3 ${wrong#this SDL3 }: building a patched one into .deps/sdl3" ;;
            *) say "no SDL3 on this system: building it from Debian's trixie source package (about two minutes)" ;;
        esac
    fi
    [ -f "$deps/system-sdl3" ] || bash "$top/cmake/sdl3/build.sh" native
fi
echo "$wanted" >"$stamp"
