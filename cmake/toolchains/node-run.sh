#!/usr/bin/env bash
# Runs a program built with cmake/toolchains/emscripten.cmake under node:
# node-run.sh program.js [arguments...]
#
# Node 18 and later have a fetch of their own, which an emscripten 3.1.6 program
# takes for the browser's and uses to load its .wasm, failing on a file path:
# with it turned off the program reads the file.
set -euo pipefail
node=$(command -v node || command -v nodejs) || { echo "node-run: no node here (Debian package nodejs)" >&2; exit 127; }
flags=()
"$node" --no-experimental-fetch -e 0 2>/dev/null && flags+=(--no-experimental-fetch)
exec "$node" "${flags[@]}" "$@"
