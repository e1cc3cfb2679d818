#!/usr/bin/env bash
# Brings what a cross build needs onto a Debian machine:
#   cmake/setup-cross.sh aarch64   AArch64 Linux: Debian's cross GCC and qemu-user
#   cmake/setup-cross.sh mingw     Windows x86-64: Debian's MinGW-w64 GCC and wine64
# and builds SDL3 for that target, as a shared library, from the same Debian source
# package as the native build, into .deps/sdl3-aarch64 or .deps/sdl3-mingw (ignored
# by git), reused after. GoogleTest is built with the tests from Debian's source copy.
set -euo pipefail

target=${1:-}
top=$(cd "$(dirname "$0")/.." && pwd)
deps=$top/.deps
prefix=$deps/sdl3-$target

who=setup-cross
. "$top/cmake/apt.sh"

# SDL's own options for each target; everything else is SDL's default.
case $target in
    aarch64)
        toolchain=aarch64-linux-gnu
        packages=(g++-aarch64-linux-gnu qemu-user)
        # No X11, Wayland, sound or input libraries exist for the target here: a
        # console build with only the offscreen and dummy video drivers.
        sdl_options=(-DSDL_UNIX_CONSOLE_BUILD=ON -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF
                     -DSDL_RPI=OFF -DSDL_ROCKCHIP=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF
                     -DSDL_ALSA=OFF -DSDL_JACK=OFF -DSDL_PIPEWIRE=OFF -DSDL_PULSEAUDIO=OFF -DSDL_SNDIO=OFF
                     -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBUDEV=OFF -DSDL_LIBURING=OFF -DSDL_HIDAPI_LIBUSB=OFF)
        # pkg-config would otherwise hand the build machine's libraries to the target.
        export PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig PKG_CONFIG_PATH=
        ;;
    mingw)
        toolchain=x86_64-w64-mingw32
        packages=(g++-mingw-w64-x86-64-posix wine64)
        # Debian's source package leaves out the compiled Direct3D shaders, so
        # the Direct3D renderers and the GPU API go; the software renderer stays.
        sdl_options=(-DSDL_GPU=OFF -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF -DSDL_RENDER_D3D12=OFF)
        ;;
    *) fail "unknown target '$target' (aarch64 or mingw)" ;;
esac

need_packages cmake make xz-utils googletest "${packages[@]}"
if [ "$target" = mingw ]; then
    # Makes wine's prefix on first use and starts its server ahead of the build.
    "$top/cmake/wine-run.sh" wineboot --init >/dev/null 2>&1 || fail "wine64 does not start"
fi
[ -f "$prefix/.built" ] && exit 0

orig=$(who=$who bash "$top/cmake/fetch-sdl3.sh")
src=$deps/src/sdl3-source
if [ ! -f "$src/.unpacked" ]; then
    rm -rf "$src"; mkdir -p "$src"
    tar -xf "$orig" -C "$src" --strip-components=1
    touch "$src/.unpacked"
fi

build=$deps/src/sdl3-$target-build
log=$deps/sdl3-$target-build.log
say "building $(basename "$orig") for $target (a few minutes; log in .deps/$(basename "$log"))"
rm -rf "$build" "$prefix"
cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/$toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=ON -DSDL_STATIC=OFF \
    -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF \
    "${sdl_options[@]}" >"$log" 2>&1 &&
cmake --build "$build" -j "${JOBS:-2}" >>"$log" 2>&1 &&
cmake --install "$build" >>"$log" 2>&1 ||
    fail "building SDL3 for $target failed; see $log"
touch "$prefix/.built"
say "SDL3 for $target installed in .deps/sdl3-$target"
