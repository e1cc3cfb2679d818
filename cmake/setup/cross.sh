#!/usr/bin/env bash
# Brings what a cross build needs onto a Debian machine:
#   cmake/setup/cross.sh aarch64   AArch64 Linux: Debian's cross GCC, qemu-user and the
#                                  arm64 window-system libraries SDL builds against
#   cmake/setup/cross.sh armhf     32-bit ARM Linux: Debian's cross GCC and qemu-user;
#                                  riscv64, s390x, i686, ppc64el, mips64el, armel,
#                                  ppc64 and mipsel Linux likewise
#   cmake/setup/cross.sh mingw     Windows x86-64: Debian's MinGW-w64 GCC and wine64
# and SDL3 for that target (cmake/sdl3/build.sh). GoogleTest is built with the
# tests from Debian's source copy.
set -euo pipefail

target=${1:-}
top=$(cd "$(dirname "$0")/../.." && pwd)

who=setup-cross
. "$top/cmake/setup/apt.sh"
refuse_root_in_others_clone "make cross-test-$target"

mapfile -t packages < <(packages_for "cross-$target" 2>/dev/null)
[ ${#packages[@]} -gt 0 ] ||
    fail "unknown target '$target' ($(sed -n 's/^cross-\([a-z0-9]*\):.*/\1/p' "$top/cmake/setup/packages.txt" | sort -u | xargs))"
if [ "$target" = aarch64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    # SDL's X11 and Wayland drivers for AArch64 build against Debian's arm64
    # libraries, installed beside the build machine's own (multiarch).
    say "adding Debian's arm64 architecture, for the AArch64 build's window-system libraries"
    as_root dpkg --add-architecture arm64
    apt_update # the new architecture's package lists
fi
need_packages "${packages[@]}"
if [ "$target" = mingw ]; then
    # Makes wine's prefix on first use and starts its server ahead of the build.
    "$top/cmake/toolchains/wine-run.sh" wineboot --init >/dev/null 2>&1 || fail "wine64 does not start"
fi
bash "$top/cmake/sdl3/build.sh" "$target"
