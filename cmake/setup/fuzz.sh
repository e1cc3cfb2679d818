#!/usr/bin/env bash
# Brings what `make fuzz` needs onto a Debian machine: the release's Clang with its
# libFuzzer and sanitizer runtimes, what `make test` needs, and SDL3 built once more as a
# static library instrumented for the fuzzer (cmake/sdl3/build.sh fuzz), so the
# overlay target sees inside SDL's BMP reader.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)

who=setup-fuzz
. "$top/cmake/setup/apt.sh"

need_packages clang libclang-rt-dev xz-utils patch
bash "$top/cmake/setup/native.sh" test
bash "$top/cmake/sdl3/build.sh" fuzz
