#!/usr/bin/env bash
# Brings what building, running and testing need onto a Debian-like machine:
#   cmake/setup/native.sh run    the compiler, CMake, SDL3 and what the tools build on
#   cmake/setup/native.sh test   the same, plus GoogleTest and the virtual X server
#   cmake/setup/native.sh bench  the same, plus Google Benchmark
#   cmake/setup/native.sh clang  what test needs, plus Clang, its sanitizers' runtime and
#                                the llvm-symbolizer that runtime names a report's frames with
# (the packages of each: cmake/setup/packages.txt).
# A system SDL3 is used where CMake finds one that reads BMP pictures right.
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

case $what in
    run | test | clang | bench) mapfile -t packages < <(packages_for "$what") ;;
    *) fail "unknown target '$what' (run, test, clang, bench)" ;;
esac
[ -f "$stamp" ] || need_packages "${packages[@]}"

# The system's SDL3 where it reads run-length pictures right; otherwise the
# project's own, patched (cmake/sdl3/), which build.sh keeps up to date.
mkdir -p "$deps"
if [ ! -f "$deps/system-sdl3" ]; then
    if [ ! -f "$prefix/.built" ]; then
        verdict=0
        bash "$top/cmake/sdl3/probe.sh" || verdict=$?
        case $verdict in
            0) say "using the system's SDL3"; touch "$deps/system-sdl3" ;;
            1) say "the system's SDL3 misreads run-length BMP pictures: building a patched one into .deps/sdl3" ;;
            *) say "no SDL3 on this system: building it from Debian's trixie source package (about two minutes)" ;;
        esac
    fi
    [ -f "$deps/system-sdl3" ] || bash "$top/cmake/sdl3/build.sh" native
fi
touch "$stamp"
