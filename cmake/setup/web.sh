#!/usr/bin/env bash
# Brings what the WebAssembly build needs onto a Debian machine:
#   cmake/setup/web.sh web       Debian's emscripten, and SDL3 built with it; gzip
#                                and brotli for the site's precompressed files
#   cmake/setup/web.sh web-test  the same, plus GoogleTest's source, Chromium,
#                                Firefox ESR and puppeteer-core (npm ci, from
#                                package-lock.json: apt.sh's need_node_modules)
# SDL3 is built for the browser by cmake/sdl3/build.sh web: a static library
# with video and rendering only, patched for emscripten 3.1.6, into .deps/sdl3-web.
#
# Debian's emscripten runs its JavaScript tools with node and expects acorn in
# Debian's own folder of node modules, which a node from NodeSource does not
# search: the Makefile sets NODE_PATH for everything it runs with emscripten.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
who=setup-web
. "$top/cmake/setup/apt.sh"
refuse_root_in_others_clone "make ${1:-web}"

case ${1:-web} in
    web) need_packages_of web ;;
    web-test) need_packages_of web-test && need_node_modules ;;
    *) fail "unknown set-up '$1' (web or web-test)" ;;
esac
bash "$top/cmake/sdl3/build.sh" web
