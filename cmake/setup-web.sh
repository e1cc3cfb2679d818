#!/usr/bin/env bash
# Brings what the WebAssembly build needs onto a Debian machine:
#   cmake/setup-web.sh build   Debian's emscripten, and SDL3 built with it
#   cmake/setup-web.sh test    the same, plus GoogleTest's source, Chromium and
#                              puppeteer-core (npm ci, from package-lock.json)
# SDL3 comes from the same Debian source package as the native build, patched for
# emscripten 3.1.6 (cmake/sdl3-emscripten.patch), as a static library with video
# and rendering only, into .deps/sdl3-web (ignored by git), reused after.
#
# Debian's emscripten runs its JavaScript tools with node and expects acorn in
# Debian's own folder of node modules, which a node from NodeSource does not
# search: the Makefile sets NODE_PATH for everything it runs with emscripten.
set -euo pipefail

what=${1:-build}
top=$(cd "$(dirname "$0")/.." && pwd)
deps=$top/.deps
prefix=$deps/sdl3-web

who=setup-web
. "$top/cmake/apt.sh"

case $what in
    build) need_packages emscripten cmake make xz-utils patch ;;
    test)
        need_packages emscripten cmake make xz-utils patch googletest chromium
        # NodeSource's nodejs carries npm; Debian's has it as a package of its own.
        command -v npm >/dev/null || need_packages npm
        if [ ! -f "$top/node_modules/.package-lock.json" ] ||
            [ "$top/package-lock.json" -nt "$top/node_modules/.package-lock.json" ]; then
            say "installing puppeteer-core (npm ci)"
            (cd "$top" && npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci failed"
        fi
        ;;
    *) fail "unknown target '$what' (build or test)" ;;
esac
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
[ -f "$prefix/.built" ] && exit 0

orig=$(who=$who bash "$top/cmake/fetch-sdl3.sh")
src=$deps/src/sdl3-web-source
rm -rf "$src"; mkdir -p "$src"
tar -xf "$orig" -C "$src" --strip-components=1
patch -d "$src" -p1 -s <"$top/cmake/sdl3-emscripten.patch" || fail "cmake/sdl3-emscripten.patch does not apply to $(basename "$orig")"

build=$deps/src/sdl3-web-build
log=$deps/sdl3-web-build.log
say "building $(basename "$orig") with emscripten (several minutes; log in .deps/$(basename "$log"))"
rm -rf "$build" "$prefix"
# The subsystems the demo does not use are left out; their JavaScript would
# otherwise be linked into the page.
emcmake cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF \
    -DSDL_AUDIO=OFF -DSDL_GPU=OFF -DSDL_CAMERA=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF \
    -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_DIALOG=OFF >"$log" 2>&1 &&
cmake --build "$build" -j "${JOBS:-2}" >>"$log" 2>&1 &&
cmake --install "$build" >>"$log" 2>&1 ||
    fail "building SDL3 with emscripten failed; see $log"
touch "$prefix/.built"
say "SDL3 for the web installed in .deps/sdl3-web"
