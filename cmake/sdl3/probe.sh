#!/usr/bin/env bash
# Is there an SDL3 (3.2 or later) that CMake finds, and does it read BMP pictures
# right (bmp-probe.c)? probe.sh [prefix]: the system's, or the one installed in
# prefix. Exits 0 when it reads them right, 1 when it does not (after a line
# saying what it gets wrong), 2 when there is none (or nothing to build the
# probe with).
set -uo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
probe=$top/.deps/probe
rm -rf "$probe"; mkdir -p "$probe"
cat >"$probe/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.16)
project(probe C)
find_package(SDL3 3.2 CONFIG REQUIRED)
add_executable(bmp-probe $here/bmp-probe.c)
target_link_libraries(bmp-probe PRIVATE SDL3::SDL3)
CMAKE
where=()
[ -n "${1:-}" ] && where=(-DSDL3_DIR="$(cd "$1" && pwd)/lib/cmake/SDL3")
cmake -S "$probe" -B "$probe/b" "${where[@]}" >/dev/null 2>&1 || exit 2
cmake --build "$probe/b" >/dev/null 2>&1 || exit 2
"$probe/b/bmp-probe" || exit 1
