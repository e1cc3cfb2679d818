#!/usr/bin/env bash
# The negative control of the BMP reader's mend (make rle-control): SDL built
# without bmp-reader.patch must fail the probe that the set-up gives a system's
# SDL3, and the tests built in <build dir> must fail on it: the run-length
# tests, and of the BMP variants exactly those marked as the mend's (run with
# BMP_VARIANTS_UNMENDED, the variants test checks that: the marked ones wrong,
# every other one right). The cases that fail are listed. control.sh <build dir>
set -uo pipefail

build=$1
top=$(cd "$(dirname "$0")/../.." && pwd)
control=$top/.deps/sdl3-control
status=0

bash "$top/cmake/sdl3/build.sh" control || exit 1
wrong=$(bash "$top/cmake/sdl3/probe.sh" "$control")
case $? in
    1) echo "rle-control: the probe finds the fault ($wrong): a system SDL3 like this one is replaced by the project's own" ;;
    *) echo "rle-control: the probe does NOT find the fault"; status=1 ;;
esac

out=$(LD_LIBRARY_PATH=$control/lib "$build/tests/run_length_tests" --gtest_filter='RunLength.Sdl*' 2>&1)
if [ $? -eq 0 ]; then
    echo "rle-control: the run-length tests PASS without the mend"
    status=1
else
    echo "rle-control: without the mend these cases fail:"
    grep -A1 '^Google Test trace:' <<<"$out" | sed -n 's/^.*run_length_test.cpp:[0-9]*: /  /p'
fi

out=$(BMP_VARIANTS_UNMENDED=1 LD_LIBRARY_PATH=$control/lib "$build/tests/bmp_variants_tests" \
    --gtest_filter='BmpVariants.SdlReads*' 2>&1)
if [ $? -eq 0 ]; then
    echo "rle-control: without the mend these BMP variants, and only these, come out wrong:"
    sed -n 's/^without the mend: /  /p' <<<"$out"
else
    echo "rle-control: the BMP variants do NOT fail exactly where the mend says:"
    grep -A1 '^Google Test trace:' <<<"$out" | sed -n 's/^.*bmp_variants_test.cpp:[0-9]*: /  /p'
    status=1
fi
exit $status
