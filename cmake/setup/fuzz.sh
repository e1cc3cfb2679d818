#!/usr/bin/env bash
# Brings what `make fuzz` needs onto a Debian machine: what `make test-clang` needs
# (the release's Clang, its libFuzzer and sanitizer runtimes, llvm-symbolizer), and
# SDL3 built once more as a static library instrumented for the fuzzer
# (cmake/sdl3/build.sh fuzz), so the overlay target sees inside SDL's BMP reader.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
bash "$top/cmake/setup/native.sh" clang
bash "$top/cmake/sdl3/build.sh" fuzz
