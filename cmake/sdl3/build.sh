#!/usr/bin/env bash
# Builds SDL3 for one target, once, into .deps/sdl3-<target> (.deps/sdl3 for the
# native build); the set-up scripts call it after installing the target's tools:
#   cmake/sdl3/build.sh native    shared, with the X11 and Wayland drivers
#   cmake/sdl3/build.sh aarch64   shared, with the X11 and Wayland drivers (Debian's
#                                 arm64 packages, which cmake/setup/cross.sh installs)
#   cmake/sdl3/build.sh armhf     shared, console only (offscreen and dummy video);
#                                 riscv64, s390x, i686, ppc64el, mips64el, armel,
#                                 ppc64 and mipsel likewise
#   cmake/sdl3/build.sh mingw     SDL3.dll for Windows x86-64
#   cmake/sdl3/build.sh web       static, for emscripten, video and rendering only
#   cmake/sdl3/build.sh fuzz      static, console only, instrumented for libFuzzer
#   cmake/sdl3/build.sh control   shared, console only, without the BMP reader's
#                                 mend: what make rle-control tests must fail on
# Every target is built from one copy of Debian's trixie libsdl3 source with the
# patches beside this script applied (.deps/src/sdl3-source). A build's stamp
# records its options and the patches, so changing either builds it again.
set -euo pipefail

target=${1:-}
top=$(cd "$(dirname "$0")/../.." && pwd)
here=$top/cmake/sdl3
deps=$top/.deps
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

who=sdl3
. "$top/cmake/messages.sh"
refuse_root_in_others_clone "bash cmake/sdl3/build.sh $target"

common=(-DCMAKE_BUILD_TYPE=Release -DSDL_TESTS=OFF -DSDL_EXAMPLES=OFF -DSDL_INSTALL_TESTS=OFF -DSDL_TEST_LIBRARY=OFF)
# Where no window system, GL, sound server or device library exists for the
# target: only the offscreen and dummy video drivers. Subsystems are not
# switched off one by one: SDL 3.2 does not link without its virtual joystick.
console=(-DSDL_UNIX_CONSOLE_BUILD=ON -DSDL_X11=OFF -DSDL_WAYLAND=OFF -DSDL_KMSDRM=OFF -DSDL_RPI=OFF
         -DSDL_ROCKCHIP=OFF -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_ALSA=OFF -DSDL_JACK=OFF
         -DSDL_PIPEWIRE=OFF -DSDL_PULSEAUDIO=OFF -DSDL_SNDIO=OFF -DSDL_DBUS=OFF -DSDL_IBUS=OFF -DSDL_LIBUDEV=OFF
         -DSDL_LIBURING=OFF -DSDL_HIDAPI_LIBUSB=OFF)
# The window systems' libraries are linked rather than opened at run time, so
# that the Debian package's dependencies can be read off the library (dpkg-shlibdeps).
windows=(-DSDL_X11_SHARED=OFF -DSDL_WAYLAND_SHARED=OFF)
# Nothing compiled keeps the path of the folder it was built in, so that builds
# in two folders give the same bytes.
export CFLAGS="-ffile-prefix-map=$top=." CXXFLAGS="-ffile-prefix-map=$top=."
configure=(cmake)
case $target in
    native)
        prefix=$deps/sdl3
        options=(-DSDL_SHARED=ON -DSDL_STATIC=OFF "${windows[@]}") ;;
    aarch64|armhf|riscv64|s390x|i686|ppc64el|mips64el|armel|ppc64|mipsel)
        case $target in
            armhf) triple=arm-linux-gnueabihf ;;
            armel) triple=arm-linux-gnueabi ;;
            ppc64el) triple=powerpc64le-linux-gnu ;;
            ppc64) triple=powerpc64-linux-gnu ;;
            mips64el) triple=mips64el-linux-gnuabi64 ;;
            *) triple=$target-linux-gnu ;;
        esac
        # AArch64 is released as an archive, so it gets the window systems; the
        # others are tested only, which a console build serves.
        drivers=("${console[@]}")
        [ "$target" = aarch64 ] && drivers=("${windows[@]}")
        options=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/$triple.cmake"
                 -DSDL_SHARED=ON -DSDL_STATIC=OFF "${drivers[@]}")
        # SDL's AltiVec blitters, taken wherever SDL_HasAltiVec(), are wrong on
        # both POWERs. On little-endian ppc64el their 32-bit converter turns
        # XRGB8888 ff2a2d4a into ARGB8888 2dffff2a: the overlay would show in
        # wrong colours (tests/e2e/byte_order_test.cpp fails). On big-endian
        # ppc64 that one is right, but the 16-bit one widens a 5-5-5 white to
        # fff9fff8, so a 16-bit overlay would show off-white where a texture is
        # made from it (BmpVariants and BmpDifferential, once converted, fail).
        # Debian builds its ppc64el libsdl3 without them as well.
        case $target in ppc64el | ppc64) options+=(-DSDL_ALTIVEC=OFF) ;; esac
        # pkg-config would otherwise hand the build machine's libraries to the target.
        export PKG_CONFIG_LIBDIR=/usr/lib/$triple/pkgconfig PKG_CONFIG_PATH= ;;
    mingw)
        # Debian's source package leaves out the compiled Direct3D shaders, so
        # the Direct3D renderers and the GPU API go; the software renderer stays.
        options=(-DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchains/x86_64-w64-mingw32.cmake"
                 -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_GPU=OFF -DSDL_RENDER_D3D=OFF -DSDL_RENDER_D3D11=OFF
                 -DSDL_RENDER_D3D12=OFF)
        # ld would stamp the DLL with the time it was linked.
        export LDFLAGS=-Wl,--no-insert-timestamp ;;
    web)
        # The subsystems the demo does not use are left out; their JavaScript
        # would otherwise be linked into the page.
        configure=(emcmake cmake)
        export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
        options=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_AUDIO=OFF -DSDL_GPU=OFF -DSDL_CAMERA=OFF -DSDL_JOYSTICK=OFF
                 -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_SENSOR=OFF -DSDL_DIALOG=OFF) ;;
    fuzz)
        # Coverage and both sanitizers inside SDL, so the overlay target sees into
        # its BMP reader, blitters and software renderer.
        flags="-g -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all"
        options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
                 -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DSDL_SHARED=OFF -DSDL_STATIC=ON
                 "${console[@]}") ;;
    control)
        leave_out=bmp-reader.patch
        options=(-DSDL_SHARED=ON -DSDL_STATIC=OFF "${console[@]}") ;;
    *) fail "unknown target '$target' (native, aarch64, armhf, riscv64, s390x, i686, ppc64el, mips64el, armel, ppc64, mipsel, mingw, web, fuzz or control)" ;;
esac
prefix=${prefix:-$deps/sdl3-$target}

# One set-up at a time past this point: they share the source copy.
mkdir -p "$deps/src"
exec 9>"$deps/sdl3.lock"
flock 9

orig=$(who=$who bash "$here/fetch.sh")
patches=()
for p in "$here"/*.patch; do
    [ "$(basename "$p")" = "${leave_out:-}" ] || patches+=("$p")
done
source_stamp="$(basename "$orig") $(cat "${patches[@]}" | sha256sum | cut -c1-16)"
src=$deps/src/sdl3-source${leave_out:+-without-${leave_out%.patch}}
if [ "$(cat "$src/.unpacked" 2>/dev/null)" != "$source_stamp" ]; then
    rm -rf "$src"; mkdir -p "$src"
    tar -xf "$orig" -C "$src" --strip-components=1
    for p in "${patches[@]}"; do
        patch -d "$src" -p1 -s <"$p" || fail "cmake/sdl3/$(basename "$p") does not apply to $(basename "$orig")"
    done
    echo "$source_stamp" >"$src/.unpacked"
fi

stamp="$source_stamp ${common[*]} ${options[*]} $CFLAGS ${LDFLAGS:-}"
[ "$(cat "$prefix/.built" 2>/dev/null)" = "$stamp" ] && exit 0

build=$deps/src/sdl3-$target-build
log=$deps/sdl3-$target-build.log
say "building $(basename "$orig") for $target (a few minutes; log in .deps/$(basename "$log"))"
rm -rf "$build" "$prefix"
"${configure[@]}" -S "$src" -B "$build" -DCMAKE_INSTALL_PREFIX="$prefix" "${common[@]}" "${options[@]}" >"$log" 2>&1 &&
cmake --build "$build" -j "$jobs" >>"$log" 2>&1 &&
cmake --install "$build" >>"$log" 2>&1 ||
    fail "building SDL3 for $target failed; see $log"
echo "$stamp" >"$prefix/.built"
say "SDL3 for $target installed in .deps/$(basename "$prefix")"
