#!/usr/bin/env bash
# The browser build's size by setting, and what each setting costs the paint
# (make bench-web-sizes): every setting below is built into ROOT/<name>/ (the
# site and the test page, nothing else), then bench/web_sizes.mjs gives each
# one's bytes and times its paint in headless Chromium against the first
# setting's, turn about.
#   bench/web_sizes.sh [ROOT] [NAME...]    (default build-wasm-sizes, every setting)
# Each line: a name, the options compiled and linked with (QUORVANE_WEB_OPTIMIZE),
# and the options linked with besides (QUORVANE_WEB_LINK; a second -O there
# wins at the link, so that the units keep the first); lists as CMake takes
# them, separated by ';'. Closure (--closure 1) is not among them: Debian's
# emscripten runs Debian's closure-compiler, a 2013 release that takes none of
# the options emscripten 3.1.6 gives it ("--language_out" is not a valid option).
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
root=$(realpath -m "${1:-$top/build-wasm-sizes}")
shift || true
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

settings=(
    "O3|-O3|"
    "Os|-Os|"
    "Oz|-Oz|"
    "O3-sections|-O3;-ffunction-sections;-fdata-sections|-Wl,--gc-sections"
    "O3-dedupe|-O3|-sELIMINATE_DUPLICATE_FUNCTIONS=1"
    "O3-linkOz|-O3|-Oz"
    "O3-lto|-O3;-flto|"
    "O3-lto-linkOz|-O3;-flto|-Oz"
    "Oz-lto|-Oz;-flto|"
    "Os-lto|-Os;-flto|"
)

wanted=("$@")
mkdir -p "$root"
built=()
for line in "${settings[@]}"; do
    IFS='|' read -r name optimize link <<<"$line"
    if [ ${#wanted[@]} -gt 0 ] && [[ ! " ${wanted[*]} " == *" $name "* ]]; then
        continue
    fi
    dir=$root/$name
    echo "web-sizes: $name: compiled and linked with '${optimize//;/ }'${link:+, linked with '${link//;/ }'}"
    (cd "$top" && cmake --preset web-sizes -B "$dir" "-DQUORVANE_WEB_OPTIMIZE=$optimize" \
        "-DQUORVANE_WEB_LINK=$link") >"$root/$name.log" 2>&1 &&
        cmake --build "$dir" -j "$jobs" --target site quorvane-test >>"$root/$name.log" 2>&1 ||
        { echo "web-sizes: $name did not build; see $root/$name.log"; continue; }
    built+=("$dir")
done
[ ${#built[@]} -gt 0 ] || { echo "web-sizes: nothing built"; exit 1; }
node "$top/bench/web_sizes.mjs" "${built[@]}"
