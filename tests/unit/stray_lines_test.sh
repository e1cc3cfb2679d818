#!/usr/bin/env bash
# tools/verify/stray-lines.sh on logs made here: a log of lines that look like
# trouble to a careless reading but are not passes; the same log with one line
# planted in it, of each kind a person would stop at, fails and names that line.
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
check=$top/tools/verify/stray-lines.sh
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-stray-lines-XXXXXX")

cat >"$scratch/clean.log" <<'EOF'
setup: installing Debian packages: libgtest-dev valgrind
Setting up libgpg-error0:amd64 (1.51-4) ...
Unpacking liberror-perl (0.17030-1) ...
[ 42%] Building CXX object tests/CMakeFiles/unit_tests.dir/unit/error_paths.cpp.o
cmake --build build -j 4
cd build && ctest --output-on-failure --no-tests=error -j 4
        Start 144: Valgrind.HundredsOfFramesWithoutAnError
 12/151 Test  #12: Overlay.LoadErrorIsLoggedAndTheFramesGoOn ......   Passed    0.21 sec
INFO: Overlay load error: Unreadable picture: 0 x 0 pixels, 0 bytes a row
100% tests passed, 0 tests failed out of 151
run: the demo ended with status 0; what its window showed: out/quorvane.png
EOF

# A row a kind: what is planted.
planted=(
    'CMake Warning (dev) at /usr/share/cmake-3.31/Modules/GoogleTest.cmake:559 (cmake_parse_arguments):'
    'CMake Warning at tests/CMakeLists.txt:35 (message):'
    'CMake Error at CMakeLists.txt:3 (project):'
    'src/road.cpp:12:7: warning: unused variable '"'"'x'"'"' [-Wunused-variable]'
    'collect2: error: ld returned 1 exit status'
    'make: *** [Makefile:38: test] Error 2'
    'setup: error: apt-get update failed; check the network and /etc/apt/sources'
    'invoke-rc.d: WARNING: No init system and policy-rc.d missing! Defaulting to block.'
    'W: Download is performed unsandboxed as root'
    'E: Unable to locate package libsdl3-dev'
    'gmake[3]: Entering directory '"'"'/home/someone/quorvane/build'"'"
    'make[1]: Leaving directory '"'"'/home/someone/quorvane'"'"
    'npm notice New major version of npm available! 9.2.0 -> 11.0.0'
    'npm WARN deprecated glob@7.2.3'
    'the set-up stopped on an error.'
)

failed=0
if ! out=$(bash "$check" "$scratch/clean.log" 2>&1); then
    echo "FAILED: the clean log was refused:"
    echo "$out"
    failed=1
fi
for i in "${!planted[@]}"; do
    log=$scratch/planted-$i.log
    # In the middle of the log, as a warning among the build's lines is.
    { head -n 5 "$scratch/clean.log"; printf '\033[1;35m%s\033[0m\n' "${planted[$i]}"; tail -n +6 "$scratch/clean.log"; } >"$log"
    if out=$(bash "$check" "$log" 2>&1); then
        echo "FAILED: passed a log with: ${planted[$i]}"
        failed=1
    elif ! grep -qF "$log:6:${planted[$i]}" <<<"$out"; then
        echo "FAILED: refused a log with: ${planted[$i]}, but did not name it at line 6:"
        echo "$out"
        failed=1
    fi
done

if [ $failed -eq 0 ]; then
    rm -rf "$scratch"
    echo "the clean log passes; each of ${#planted[@]} planted lines fails it, named"
else
    echo "the logs are kept in $scratch"
fi
exit $failed
