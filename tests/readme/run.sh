#!/usr/bin/env bash
# make readme-test: each command of README.md's sh blocks, run as written from the
# project folder, and its result looked at as a person would look at it. A
# command with no check here fails the run, so the README promises nothing that
# nothing tries.
#   tests/readme/run.sh                every command, in the README's order
#   tests/readme/run.sh 'make run' ... only those (as written, without the comment)
#   tests/readme/run.sh --controls BUILD  only the stand-ins below, judged with the
#                                      tools of build folder BUILD (make test's)
# Then each check that can be shown failing is given a stand-in for its command
# whose result is wrong, and must fail it: a check that passes anything would
# pass the README's command however it went.
# `make test` is .ci/run's own step, and is not run again here.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"
who=readme
. "$top/cmake/messages.sh"
. "$top/tools/run/window.sh"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-readme.XXXXXX")
# A failed run keeps what its checks looked at.
cleanup() {
    stop_display
    [ -n "${server:-}" ] && kill "$server" 2>/dev/null
    if [ "${failed:-0}" -eq 0 ]; then rm -rf "$scratch"; else say "kept for a look: $scratch"; fi
}
trap cleanup EXIT

# The README's commands: every line of its sh blocks, the comment after it aside.
mapfile -t commands < <(awk '/^```sh$/ { on = 1; next } /^```/ { on = 0 } on && NF' README.md |
    sed 's/[[:space:]]*#.*$//')
# The build folder of make and make run, whose tools judge the results.
build=build controls_only=
if [ "${1:-}" = --controls ]; then
    controls_only=1 build=${2:?"--controls needs a build folder"}
    shift 2
fi
[ $# -gt 0 ] && commands=("$@")
[ ${#commands[@]} -gt 0 ] || fail "found no commands in README.md"

log=$scratch/log
# Runs the command as written, its output in $log; shown when the check fails.
run() { bash -c "$1" >"$log" 2>&1; }
no_error() { ! grep -i "error" "$log"; }
says() { grep -q "$1" "$log" || { echo "expected \"$1\" in what it said"; false; }; }
unchanged() { [ -z "$(git status --porcelain -- "$@")" ] || { git status --short -- "$@"; false; }; }

# check COMMAND [STAND-IN]: runs the README's command, or the stand-in in its place,
# and looks at the result as the command's result.
check() {
    local cmd=$1 runs=${2:-$1}
    case $cmd in
        "make test")
            say "$cmd: run by .ci/run itself"; return 0 ;;
        "make run")
            # Without a display: the picture it saves is what a person looks at.
            local shot=${shot:-out/quorvane.png}
            rm -f "$shot"
            DISPLAY= WAYLAND_DISPLAY= run "$runs" && no_error &&
                "$build/tools/window-check" --painted "$shot" data/skerrow.bmp ;;
        "make")
            run "$runs" && [ -x "$build/quorvane" ] ;;
        "make web")
            run "$runs" && no_error &&
                for f in index.html quorvane.js quorvane.wasm quorvane.data; do
                    [ -s "build-web/$f" ] || { echo "build-web/$f is missing"; false; } || return 1
                done ;;
        "make serve-web")
            # It serves until stopped: the page and its program are fetched, then it is.
            bash -c "exec $cmd" >"$log" 2>&1 &
            server=$!
            local url=
            for _ in $(seq 600); do
                url=$(sed -n 's/^serve-web: Quorvane at \([^ ]*\) .*/\1/p' "$log" | head -n 1)
                [ -n "$url" ] && break
                kill -0 "$server" 2>/dev/null || break
                sleep 1
            done
            [ -n "$url" ] || { echo "it printed no address"; cat "$log"; return 1; }
            node -e '
                const url = process.argv[1];
                (async () => {
                    const page = await fetch(url);
                    const html = await page.text();
                    const wasm = await fetch(new URL("quorvane.wasm", url));
                    const ok = page.status === 200 && html.includes("Quorvane") && wasm.status === 200 &&
                        (await wasm.arrayBuffer()).byteLength > 0;
                    console.log(`fetched ${url}: ${page.status}, its program: ${wasm.status}`);
                    process.exit(ok ? 0 : 1);
                })().catch((e) => { console.log(e.message); process.exit(1); });' "$url"
            local fetched=$?
            kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; server=
            [ $fetched -eq 0 ] && no_error ;;
        "make format")
            # On a committed tree there is nothing to reformat.
            run "$runs" && unchanged . ;;
        "cmake --build build --target overlay")
            run "$runs" && unchanged data ;;
        "cmake --build build -j2 && (cd build && ctest -L unit)" | "(cd build && ctest -L "* | "(cd build && ctest -LE "*)
            run "$runs" && says "100% tests passed" ;;
        "make install DESTDIR="*)
            # The staged launcher, started through a link to it in another folder
            # (as a person links it into ~/bin) from a third, shows the overlay.
            local stage=${stage:-${cmd#make install DESTDIR=}}
            rm -rf "$stage"
            run "$runs" || return 1
            local launcher=$stage/usr/local/bin/quorvane
            [ -x "$launcher" ] || { echo "no launcher at $launcher"; return 1; }
            elsewhere=$scratch/elsewhere xwin=$build/tools/xwin window_check=$build/tools/window-check
            overlay=$top/data/skerrow.bmp
            mkdir -p "$elsewhere" "$scratch/bin"
            ln -sfn "$launcher" "$scratch/bin/quorvane"
            [ -n "${xvfb_pid:-}" ] || start_display "$scratch" || return 1
            runs_like_a_person_sees_it "$scratch/bin/quorvane"
            local seen=$?
            rm -rf "$stage"
            return $seen ;;
        *)
            echo "no check for this README command: add one to tests/readme/run.sh"; return 1 ;;
    esac
}

passed=0 failed=0
[ -n "$controls_only" ] || for cmd in "${commands[@]}"; do
    say "$cmd"
    : >"$log"
    if check "$cmd"; then
        passed=$((passed + 1))
    else
        say "$cmd: FAILED; what it said:"
        tail -n 40 "$log" 2>/dev/null
        failed=$((failed + 1))
    fi
done

# A stand-in for the README command whose result a person would reject, where its
# check can be shown failing without undoing the command's work; what it makes
# goes into the scratch folder.
shot=$scratch/control/quorvane.png stage=$scratch/control/stage
stand_in() {
    case $1 in
        "make run")
            # A picture that is not the demo's window.
            echo "mkdir -p '${shot%/*}' && cp docs/frame.png '$shot'" ;;
        "make install DESTDIR="*)
            # The staged program without the SDL3 it is installed with; where the
            # system's SDL3 is used and none is staged, a program that fails as
            # that one would in its place.
            echo "cmake --build '$build' --target icons && DESTDIR='$stage' cmake --install '$build' &&
                  { find '$stage' -name 'libSDL3.so*' -print -delete | grep -q . ||
                    printf '#!/bin/sh\necho \"cannot open shared object file libSDL3.so.0\"; exit 127\n' \
                        >'$stage/usr/local/lib/quorvane/quorvane'; }" ;;
        "cmake --build build -j2 && (cd build && ctest -L unit)" | "(cd build && ctest -L "* | "(cd build && ctest -LE "*)
            echo 'echo "90% tests passed, 1 tests failed out of 10"' ;;
        *) return 1 ;;
    esac
}
# A command the README might gain with no check here: it fails until it has one.
control_commands=("make no-such-target") control_stand_ins=(true)
for cmd in "${commands[@]}"; do
    bad=$(stand_in "$cmd") && control_commands+=("$cmd") control_stand_ins+=("$bad")
done
for i in "${!control_commands[@]}"; do
    cmd=${control_commands[$i]} bad=${control_stand_ins[$i]}
    : >"$log"
    # One that shows no window says so in seconds, not minutes.
    if shot=$shot stage=$stage patience=15 check "$cmd" "$bad" >"$scratch/control.log" 2>&1; then
        say "$cmd, with its result made wrong ($bad): PASSED, so its check would pass anything; what it said:"
        cat "$scratch/control.log"
        tail -n 40 "$log" 2>/dev/null
        failed=$((failed + 1))
    else
        say "$cmd, with its result made wrong: failed, as it must"
        passed=$((passed + 1))
    fi
done
say "$passed passed, $failed failed"
[ $failed -eq 0 ]
