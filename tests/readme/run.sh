#!/usr/bin/env bash
# make readme-test: each command of README.md's sh blocks, run as written from the
# project folder, and its result looked at as a person would look at it. A
# command with no check here fails the run, so the README promises nothing that
# nothing tries.
#   tests/readme/run.sh                every command, in the README's order
#   tests/readme/run.sh 'make run' ... only those (as written, without the comment)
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
[ $# -gt 0 ] && commands=("$@")
[ ${#commands[@]} -gt 0 ] || fail "found no commands in README.md"

log=$scratch/log
# Runs the command as written, its output in $log; shown when the check fails.
run() { bash -c "$1" >"$log" 2>&1; }
no_error() { ! grep -i "error" "$log"; }
says() { grep -q "$1" "$log" || { echo "expected \"$1\" in what it said"; false; }; }
unchanged() { [ -z "$(git status --porcelain -- "$@")" ] || { git status --short -- "$@"; false; }; }

check() {
    local cmd=$1
    case $cmd in
        "make test")
            say "$cmd: run by .ci/run itself"; return 0 ;;
        "make run")
            # Without a display: the picture it saves is what a person looks at.
            rm -f out/quorvane.png
            DISPLAY= WAYLAND_DISPLAY= run "$cmd" && no_error &&
                build/tools/window-check --painted out/quorvane.png data/skerrow.bmp ;;
        "make")
            run "$cmd" && [ -x build/quorvane ] ;;
        "make web")
            run "$cmd" && no_error &&
                for f in index.html quorvane.js quorvane.wasm quorvane.data; do
                    [ -s "build-web/$f" ] || { echo "build-web/$f is missing"; false; } || return 1
                done ;;
        "make serve-web")
            # It serves until stopped: the page and its program are fetched, then it is.
            bash -c "exec $cmd" >"$log" 2>&1 &
            server=$!
            local url=
            for _ in $(seq 600); do
                url=$(grep -o 'http://[^/ ]*/' "$log" | head -n 1)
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
            run "$cmd" && unchanged . ;;
        "cmake --build build --target overlay")
            run "$cmd" && unchanged data ;;
        "cmake --build build -j2 && (cd build && ctest -L unit)" | "(cd build && ctest -L "* | "(cd build && ctest -LE "*)
            run "$cmd" && says "100% tests passed" ;;
        "make install DESTDIR="*)
            # The staged launcher, started from another folder, shows the overlay.
            local stage=${cmd#make install DESTDIR=}
            rm -rf "$stage"
            run "$cmd" || return 1
            local launcher=$stage/usr/local/bin/quorvane
            [ -x "$launcher" ] || { echo "no launcher at $launcher"; return 1; }
            elsewhere=$scratch/elsewhere xwin=$top/build/tools/xwin window_check=$top/build/tools/window-check
            overlay=$top/data/skerrow.bmp
            mkdir -p "$elsewhere"
            [ -n "${xvfb_pid:-}" ] || start_display "$scratch" || return 1
            runs_like_a_person_sees_it "$launcher"
            local seen=$?
            rm -rf "$stage"
            return $seen ;;
        *)
            echo "no check for this README command: add one to tests/readme/run.sh"; return 1 ;;
    esac
}

passed=0 failed=0
for cmd in "${commands[@]}"; do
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
say "$passed passed, $failed failed"
[ $failed -eq 0 ]
