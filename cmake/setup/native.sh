#!/usr/bin/env bash
# Brings what building, running and testing need onto a Debian-like machine:
#   cmake/setup/native.sh run    the compiler, CMake, SDL3 and what the tools build on
#   cmake/setup/native.sh test   the same, plus GoogleTest and the virtual X server
#   cmake/setup/native.sh bench  the same, plus Google Benchmark
#   cmake/setup/native.sh clang  what test needs, plus Clang, its sanitizers' runtime and
#                                the llvm-symbolizer that runtime names a report's frames with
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

# What the build needs (MPFR for the sine and cosine's tools), and what SDL's X11
# and Wayland video drivers build against (apt.sh).
base=(cmake make g++ pkg-config ca-certificates xz-utils patch libmpfr-dev)
video=("${window_packages[@]}")
# The Wayland test's headless compositor, and Mesa's EGL drawing in software for it.
wayland=(weston libegl-mesa0 libgl1-mesa-dri)
# Debian's Clang sanitizer runtime runs llvm-symbolizer (package llvm) to name the
# frames of a report and to match a suppression by function; without it every such
# report begins "invalid path to external symbolizer!".
clang=(clang libclang-rt-dev llvm)
case $what in
    run)   packages=("${base[@]}" "${video[@]}" xvfb) ;;
    test)  packages=("${base[@]}" "${video[@]}" xvfb "${wayland[@]}" libgtest-dev valgrind) ;;
    clang) packages=("${base[@]}" "${video[@]}" xvfb "${wayland[@]}" libgtest-dev valgrind "${clang[@]}") ;;
    bench) packages=("${base[@]}" "${video[@]}" xvfb libbenchmark-dev) ;;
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
