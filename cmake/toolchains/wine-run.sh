#!/usr/bin/env bash
# Runs a Windows program built with cmake/toolchains/x86_64-w64-mingw32.cmake
# under wine64, without a display: wine-run.sh program.exe [arguments...]
#
# The program finds SDL3.dll (from .deps/sdl3-mingw, or SDL3_BIN) and MinGW's
# C++ runtime through WINEPATH. Wine keeps its state in .deps/wine (or
# WINEPREFIX), made on first use; its .NET and HTML components are left out,
# as they would be fetched from the network. WINE names another wine64.
#
# A program that wine could not start (a DLL it needs not found, say) has run
# none of its own code: wine ends it with the loader's status, 0xc0000135 as
# exit status 53, and says why only on its module channel. That channel's
# errors are kept, so a start that failed is told apart from a test that failed,
# and such a start is tried once more, saying so; a program that ran is never
# started again.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
wine=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
[ -x "$wine" ] || { echo "wine-run: no wine64 here (Debian package wine64)" >&2; exit 127; }

export WINEPREFIX=${WINEPREFIX:-$top/.deps/wine}
export WINEDEBUG=${WINEDEBUG:--all,err+module}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}

runtime=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    path=$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll 2>/dev/null || true)
    [ -f "$path" ] && runtime+=("$(dirname "$path")")
done
sdl3_bin=${SDL3_BIN:-$top/.deps/sdl3-mingw/bin}
# WINEPATH takes Windows-style separators; Z: is wine's view of /.
WINEPATH=$(printf 'Z:%s;' "$sdl3_bin" "${runtime[@]}" | tr / '\\')
export WINEPATH="$WINEPATH${WINEPATH_EXTRA:-}"

# Wine's own services start with the first program that a new wine server
# runs and last as long as the server, holding on to that program's output: a
# caller that reads to the end of it (ctest, GoogleTest's test listing) would
# wait for them. So a new server is started here and its services booted with
# nothing of the caller's to hold; the server stays a minute after the last
# program ends, so this happens once for a whole build and test run. The first
# boot in a new prefix also sets the prefix up. Under a lock, as ctest -j runs
# several programs at once.
#
# The prefix's directory is made first: wineserver will not start without it,
# and the program would then start a server of its own through Debian's
# wrapper, which stops it the moment no program is left. Between two tests of a
# parallel ctest run that happens now and then, and a program starting just as
# the server goes down fails without a word.
mkdir -p "$WINEPREFIX"
(
    flock 9
    # Neither may keep the lock's descriptor, or the lock would last as long as they do.
    if "$(dirname "$wine")/wineserver" -p60 </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" wineboot </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$WINEPREFIX.lock"

# Wine's word on a start that failed: the loader's, or the one it prints where
# it could not load its own kernel32.
did_not_start() {
    grep -a -o -m1 -E 'LdrInitializeThunk .* failed, status [0-9a-f]+|^wine: could not load .*, status [0-9a-f]+' "$1"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/wine-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
mkfifo "$scratch/stderr.pipe"
for try in 1 2; do
    # stderr passes through as it comes, and is kept to be read after.
    tee "$scratch/stderr" <"$scratch/stderr.pipe" >&2 &
    status=0
    "$wine" "$@" 2>"$scratch/stderr.pipe" || status=$?
    wait $!
    [ "$status" -ne 0 ] || exit 0
    why=$(did_not_start "$scratch/stderr") || exit "$status"
    echo "wine-run: $1 did not start (exit status $status; wine: ${why##*LdrInitializeThunk })" >&2
    [ "$try" -eq 1 ] && echo "wine-run: starting it once more, as wine itself failed to start it" >&2
done
exit "$status"
