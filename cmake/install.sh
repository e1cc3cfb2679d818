#!/usr/bin/env bash
# make install: what make built in BUILD, copied under the prefix it was
# configured with (and DESTDIR), by packaging/install.cmake's rules. It builds
# nothing, so that `make && sudo make install` builds as you and only copies as
# root, and root writes nothing in the clone.
#   cmake/install.sh BUILD
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-build}
who="make install"
. "$top/cmake/messages.sh"
cd "$top"

# The icons are make's too (they are not in CMake's default build, which make mutate's builds share).
for f in "$build/cmake_install.cmake" "$build/quorvane" "$build/icons"; do
    [ -e "$f" ] || fail "nothing to install: $f is missing. Run make first, as yourself; then make install"
done
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
if [ "$(id -u)" -ne 0 ] && [ -z "${DESTDIR:-}" ]; then
    where=$prefix
    while [ ! -e "$where" ]; do where=$(dirname "$where"); done
    [ -w "$where" ] || fail "$prefix is root's: sudo make install copies there (as root, the copying alone)"
fi
cmake --install "$build"
# cmake --install lists what it copied in the build folder: its owner's, not root's.
[ "$(id -u)" -ne 0 ] || chown "$(stat -c %u:%g "$build")" "$build/install_manifest.txt"
