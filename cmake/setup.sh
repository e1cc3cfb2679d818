#!/usr/bin/env bash
# Brings what building, running and testing need onto a Debian-like machine:
#   cmake/setup.sh run    the compiler, CMake and SDL3
#   cmake/setup.sh test   the same, plus GoogleTest and the virtual X server
#   cmake/setup.sh bench  the same, plus Google Benchmark
#   cmake/setup.sh clang  what test needs, plus Clang
#   cmake/setup.sh trig   what run needs, plus MPFR (for make verify-trig)
# A system SDL3 is used where CMake can find one. Otherwise SDL3 is built once from
# Debian's trixie source package into .deps/sdl3 (ignored by git) and reused after.
set -euo pipefail

what=${1:-run}
top=$(cd "$(dirname "$0")/.." && pwd)
deps=$top/.deps
prefix=$deps/sdl3
stamp=$deps/setup-$what.done

who=setup by_hand_too="and SDL3 3.2 or later"
. "$top/cmake/apt.sh"

[ -f "$stamp" ] && [ -f "$prefix/.built" -o -f "$deps/system-sdl3" ] && exit 0

# What SDL's X11 and Wayland video drivers build against, and what the build itself
# needs. With both, SDL picks Wayland on a Wayland desktop and X11 elsewhere.
base=(cmake make g++ pkg-config ca-certificates)
video=(libx11-dev libxext-dev libxrandr-dev libxcursor-dev libxi-dev libxfixes-dev libxss-dev
     libwayland-dev libxkbcommon-dev libdecor-0-dev libegl-dev)
# The Wayland test's headless compositor, and Mesa's EGL drawing in software for it.
wayland=(weston libegl-mesa0 libgl1-mesa-dri)
case $what in
    run)   need_packages "${base[@]}" "${video[@]}" xvfb ;;
    test)  need_packages "${base[@]}" "${video[@]}" xvfb "${wayland[@]}" libgtest-dev valgrind ;;
    clang) need_packages "${base[@]}" "${video[@]}" xvfb "${wayland[@]}" libgtest-dev valgrind clang ;;
    bench) need_packages "${base[@]}" "${video[@]}" xvfb libbenchmark-dev ;;
    trig)  need_packages "${base[@]}" "${video[@]}" xvfb libmpfr-dev ;;
    *) fail "unknown target '$what' (run, test, clang, bench or trig)" ;;
esac

have_system_sdl3() {
    local probe=$deps/probe
    rm -rf "$probe"; mkdir -p "$probe"
    printf 'cmake_minimum_required(VERSION 3.16)\nproject(p NONE)\nfind_package(SDL3 3.2 CONFIG REQUIRED)\n' >"$probe/CMakeLists.txt"
    cmake -S "$probe" -B "$probe/b" >/dev/null 2>&1
}

if [ ! -f "$prefix/.built" ] && [ ! -f "$deps/system-sdl3" ]; then
    mkdir -p "$deps"
    if have_system_sdl3; then
        say "using the system's SDL3"
        touch "$deps/system-sdl3"
    else
        say "no SDL3 on this system: building it from Debian's trixie source package (about a minute)"
        orig=$(who=$who bash "$top/cmake/fetch-sdl3.sh")
        rm -rf "$deps/src/sdl3"; mkdir -p "$deps/src/sdl3"
        tar -xf "$orig" -C "$deps/src/sdl3" --strip-components=1
        say "building $(basename "$orig")"
        cmake -S "$deps/src/sdl3" -B "$deps/src/sdl3-build" -DCMAKE_BUILD_TYPE=Release \
            -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=ON -DSDL_STATIC=OFF \
            -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF >"$deps/sdl3-build.log" 2>&1 &&
        cmake --build "$deps/src/sdl3-build" -j "$(nproc)" >>"$deps/sdl3-build.log" 2>&1 &&
        cmake --install "$deps/src/sdl3-build" >>"$deps/sdl3-build.log" 2>&1 ||
            fail "building SDL3 failed; see $deps/sdl3-build.log"
        touch "$prefix/.built"
        say "SDL3 installed in .deps/sdl3"
    fi
fi
touch "$stamp"
