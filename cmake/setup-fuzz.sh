#!/usr/bin/env bash
# Brings what `make fuzz` needs onto a Debian machine: Clang 14 with its libFuzzer
# and sanitizer runtimes, what `make test` needs, and SDL3 built once more as a
# static library instrumented for the fuzzer (coverage, AddressSanitizer,
# UndefinedBehaviorSanitizer), so the overlay target sees inside SDL's BMP reader.
# From the same Debian source package as the native build, into .deps/sdl3-fuzz
# (ignored by git), reused after.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
deps=$top/.deps
prefix=$deps/sdl3-fuzz

who=setup-fuzz
. "$top/cmake/apt.sh"

need_packages clang-14 libclang-rt-14-dev xz-utils
bash "$top/cmake/setup.sh" test

# The native set-up fetches Debian's libsdl3 source package when it builds SDL3.
orig=$(ls "$deps"/src/libsdl3_*.orig.tar.* 2>/dev/null | head -n 1 || true)
[ -n "$orig" ] || fail "no libsdl3 source package in .deps/src (the native build uses the system's SDL3); put Debian's libsdl3_*.orig.tar.xz there"
src=$deps/src/sdl3-source
if [ ! -f "$src/.unpacked" ]; then
    rm -rf "$src"; mkdir -p "$src"
    tar -xf "$orig" -C "$src" --strip-components=1
    touch "$src/.unpacked"
fi

# What SDL's own console build for AArch64 here leaves out (no window system, GL,
# sound servers or device libraries): only what loading a picture and drawing it
# with the software renderer needs stays exercised. Subsystems are not switched
# off one by one: SDL 3.2 does not link without its virtual joystick, for one.
build=$deps/src/sdl3-fuzz-build
log=$deps/sdl3-fuzz-build.log
flags="-g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF
         -DSDL_TEST_LIBRARY=OFF -DSDL_UNIX_CONSOLE_BUILD=ON -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF
         -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_ALSA=OFF -DSDL_JACK=OFF -DSDL_PIPEWIRE=OFF
         -DSDL_PULSEAUDIO=OFF -DSDL_SNDIO=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBUDEV=OFF -DSDL_LIBURING=OFF
         -DSDL_HIDAPI_LIBUSB=OFF)
# The stamp holds the flags and options built with: changing them builds again.
stamp="$flags ${options[*]}"
[ -f "$prefix/.built" ] && [ "$(cat "$prefix/.built")" = "$stamp" ] && exit 0
say "building $(basename "$orig") instrumented for the fuzzer (a few minutes; log in .deps/$(basename "$log"))"
rm -rf "$build" "$prefix"
cmake -S "$src" -B "$build" -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >"$log" 2>&1 &&
cmake --build "$build" -j "${JOBS:-2}" >>"$log" 2>&1 &&
cmake --install "$build" >>"$log" 2>&1 ||
    fail "building the instrumented SDL3 failed; see $log"
echo "$stamp" >"$prefix/.built"
say "instrumented SDL3 installed in .deps/sdl3-fuzz"
