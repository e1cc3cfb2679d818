#!/usr/bin/env bash
# The set-up where it acts: cmake/setup/native.sh, cmake/sdl3/build.sh and make's
# look at the clone (cmake/own-clone.sh, cmake/install.sh), each run in a scratch
# copy of cmake/ with apt-get, apt-config, dpkg, dpkg-query, sudo and id replaced
# by stubs on PATH that keep what the machine has and log what they are asked.
# The probe and SDL's build are stubs in the copy where native.sh is tested;
# build.sh is tested itself on a small source of its own, with cmake a stub.
#   tests/setup/run.sh [case...]   every case, or those named
# Its scratch folder is under TMPDIR, removed when every case passes and named
# when one fails.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-setup-test.XXXXXX")
failed=0
finish() {
    if [ $failed -eq 0 ] && [ -z "${KEEP:-}" ]; then rm -rf "$scratch"; else echo "setup-test: kept $scratch"; fi
}
trap finish EXIT

# PATH holds only these: the tools the scripts use, then the stubs. A case drops
# a stub (sudo, apt-get) to show the machine without it.
tools=$scratch/tools
mkdir -p "$tools"
for t in bash sh env cat awk sed grep find head tail cut sha256sum dirname basename mkdir rm ls sort uniq xargs \
    tar xz gzip patch flock sleep date nproc touch cp mv tr wc stat mktemp chmod chown make true false tee \
    readlink realpath comm diff; do
    real=$(type -P "$t") || { echo "setup-test: no $t on this machine"; exit 1; }
    ln -s "$real" "$tools/$t"
done
real_id=$(type -P id)

stubs=$scratch/stubs
mkdir -p "$stubs"
# The stubs' state is in $state: installed (the machine's packages), calls (what
# was asked, a line each), sudo (yes: no password needed; asks: a password,
# given at the terminal; refuses: a password, never given), locked (how many
# more times apt finds its lock taken), probe (the probe's verdict).
cat >"$stubs/dpkg-query" <<'EOF'
#!/bin/bash
name=${!#}
grep -qx "$name" "$state/installed" || { echo "dpkg-query: no packages found matching $name" >&2; exit 1; }
echo "install ok installed amd64"
EOF
cat >"$stubs/dpkg" <<'EOF'
#!/bin/bash
case $1 in
    --print-architecture) echo amd64 ;;
    --print-foreign-architectures) ;;
    *) echo "dpkg $*" >>"$state/calls" ;;
esac
EOF
cat >"$stubs/apt-config" <<'EOF'
#!/bin/bash
echo "lists='$state/lists/'"
EOF
cat >"$stubs/apt-get" <<'EOF'
#!/bin/bash
args=()
for a; do case $a in -o) ;; DPkg::*) ;; *) args+=("$a") ;; esac; done
[ "$uid" = 0 ] && root=1
echo "apt-get ${args[*]}$([ "$root" = 1 ] || echo ' (not as root)')" >>"$state/calls"
[ "$root" = 1 ] || { echo "E: Could not open lock file /var/lib/dpkg/lock-frontend - open (13: Permission denied)" >&2; exit 100; }
left=$(cat "$state/locked" 2>/dev/null || echo 0)
if [ "$left" -gt 0 ]; then
    echo $((left - 1)) >"$state/locked"
    echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
    echo "E: Unable to lock directory /var/lib/apt/lists/" >&2
    exit 100
fi
case ${args[0]} in
    update) touch "$state/lists/deb.debian.org_debian_dists_bookworm_main_binary-amd64_Packages" ;;
    install) for p in "${args[@]:1}"; do [ "${p#-}" != "$p" ] || echo "$p" >>"$state/installed"; done ;;
esac
EOF
cat >"$stubs/sudo" <<'EOF'
#!/bin/bash
echo "sudo $*" >>"$state/calls"
mode=$(cat "$state/sudo")
given() { [ "$mode" = yes ] || [ -f "$state/validated" ]; }
case $1 in
    -v) [ "$mode" != refuses ] || { echo "sudo: 3 incorrect password attempts" >&2; exit 1; }
        touch "$state/validated"; exit 0 ;;
    -n) shift; given || { echo "sudo: a password is required" >&2; exit 1; } ;;
    *) given || [ "$mode" = asks ] || { echo "sudo: 3 incorrect password attempts" >&2; exit 1; } ;;
esac
root=1 exec "$@"
EOF
cat >"$stubs/id" <<EOF
#!/bin/bash
[ "\$*" = -u ] && { echo "\$uid"; exit 0; }
exec $real_id "\$@"
EOF
# build.sh's cmake: configuring remembers the prefix that installing makes.
cat >"$stubs/cmake" <<'EOF'
#!/bin/bash
echo "cmake $1" >>"$state/calls"
build=
for ((i = 1; i <= $#; i++)); do
    case ${!i} in -B | --build | --install) j=$((i + 1)); build=${!j} ;; -DCMAKE_INSTALL_PREFIX=*) prefix=${!i#*=} ;; esac
done
mkdir -p "$build"
[ -z "${prefix:-}" ] || echo "$prefix" >"$build/prefix"
[ "$1" != --install ] || mkdir -p "$(cat "$build/prefix")"
EOF
chmod +x "$stubs"/*

# A clone as the set-up finds it: cmake/ and the Makefile copied, nothing built.
# new_case NAME: $clone and $state for it, the machine with every stub.
new_case() {
    case_dir=$scratch/$1
    clone=$case_dir/clone state=$case_dir/state
    mkdir -p "$clone" "$state/lists" "$case_dir/bin"
    cp -R "$top/cmake" "$clone/"
    [ ! -f "$top/Makefile" ] || cp "$top/Makefile" "$clone/"
    cp "$stubs"/* "$case_dir/bin/"
    : >"$state/installed"
    : >"$state/calls"
    echo yes >"$state/sudo"
    echo 0 >"$state/probe"
    uid=1000
    # native.sh's probe and SDL build, which have their own cases below.
    cat >"$clone/cmake/sdl3/probe.sh" <<'EOF'
#!/bin/bash
echo "probe $*" >>"$state/calls"
verdict=$(cat "$state/probe")
[ "$verdict" != 1 ] || echo "this SDL3 reads 4-bit run-length pictures wrong"
exit "$verdict"
EOF
    cat >"$clone/cmake/sdl3/build.sh" <<'EOF'
#!/bin/bash
echo "build.sh $*" >>"$state/calls"
top=$(cd "$(dirname "$0")/../.." && pwd)
mkdir -p "$top/.deps/sdl3" && echo built >"$top/.deps/sdl3/.built"
EOF
}
packages_of() { (top=$clone who=test && . "$clone/cmake/setup/apt.sh" && packages_for "$1"); }

# Runs a command in the clone on the stubbed machine, without a terminal
# (tty=yes: with one), what it said in $out, its status in $status.
run_in_clone() {
    out=$case_dir/out.$((++runs))
    local command=(env -i PATH="$case_dir/bin:$tools" HOME="$case_dir" TMPDIR="$case_dir" state="$state"
                   uid="$uid" ${QUORVANE_APT_WAIT:+QUORVANE_APT_WAIT=$QUORVANE_APT_WAIT} bash -c 'cd "$0" && "$@"'
                   "$clone" "$@")
    : >"$state/calls"
    if [ "${tty:-}" = yes ]; then
        script -qec "$(printf '%q ' "${command[@]}")" /dev/null </dev/null >"$out" 2>&1
    else
        setsid -w "${command[@]}" </dev/null >"$out" 2>&1
    fi
    status=$?
    tr -d '\r' <"$out" >"$out.t" && mv "$out.t" "$out"
}

problems=()
problem() { problems+=("$*"); }
said() { grep -qF -- "$1" "$out" || problem "expected it to say \"$1\""; }
not_said() { ! grep -qF -- "$1" "$out" || problem "expected it not to say \"$1\""; }
ended() { [ "$status" -eq "$1" ] || problem "expected exit status $1, got $status"; }
calls() { # calls "exact lines, in order"
    local want
    want=$(printf '%s\n' "$@")
    [ "$(cat "$state/calls")" = "$want" ] ||
        problem "expected these calls:$(printf '\n    %s' "$@")$(printf '\n  got:')$(sed 's/^/    /' "$state/calls")"
}
asked_for() { # the one apt-get install line, its packages as a set
    local got want
    got=$(grep '^apt-get install' "$state/calls" | tr ' ' '\n' | grep -v '^-' | grep -v -e '^apt-get$' -e '^install$' | sort)
    want=$(printf '%s\n' "$@" | sort)
    [ "$(grep -c '^apt-get install' "$state/calls")" -eq 1 ] || problem "expected one apt-get install, got: $(grep -c '^apt-get install' "$state/calls")"
    [ "$got" = "$want" ] || problem "asked for: $(echo $got); missing were: $(echo $want)"
}
wrote_nothing() { [ ! -e "$clone/.deps" ] || problem "it wrote in the clone: $(ls -A "$clone/.deps")"; }

# --- The cases.

# A fresh clone: exactly the missing packages, once; the package lists refreshed
# first, being older than an hour; the stamps written, so a second run asks nothing.
case_fresh_clone() {
    new_case fresh
    mapfile -t wanted < <(packages_of run)
    printf '%s\n' "${wanted[@]:0:5}" >"$state/installed"
    run_in_clone bash cmake/setup/native.sh run
    ended 0
    asked_for "${wanted[@]:5}"
    grep -q '^sudo -n true$' "$state/calls" && grep -q '^apt-get update' "$state/calls" ||
        problem "expected sudo -n true and apt-get update before installing"
    ! grep -q 'not as root' "$state/calls" || problem "apt-get ran without root"
    said "installing Debian packages: ${wanted[*]:5}"
    run_in_clone bash cmake/setup/native.sh run
    ended 0
    calls
    # A set-up that wants more (test's packages) installs again: only what is new.
    mapfile -t more < <(packages_of test | grep -vxF -f "$state/installed")
    run_in_clone bash cmake/setup/native.sh test
    ended 0
    asked_for "${more[@]}"
}

# Root asks no sudo; fresh lists install at once. The clone is root's too, which
# a test run as anyone else shows through stat.
case_as_root() {
    new_case root
    uid=0
    printf '#!/bin/bash\n[ "$1 $2" != "-c %%u" ] || { echo 0; exit 0; }\nexec %s "$@"\n' "$(type -P stat)" >"$case_dir/bin/stat"
    chmod +x "$case_dir/bin/stat"
    mapfile -t wanted < <(packages_of run)
    touch "$state/lists/x_Packages"
    run_in_clone bash cmake/setup/native.sh run
    ended 0
    calls "apt-get install -y -q --no-install-recommends ${wanted[*]}" "probe "
}

# The probe's verdict on the system's SDL3: used where it reads pictures right,
# replaced by the project's own where it reads them wrong or there is none.
case_probe_verdicts() {
    local verdict says builds
    for row in "0|using the system's SDL3|no" "1|the system's SDL3 reads 4-bit run-length pictures wrong: building a patched one|yes" \
        "2|no SDL3 on this system: building it|yes"; do
        IFS='|' read -r verdict says builds <<<"$row"
        new_case "probe-$verdict"
        packages_of run >"$state/installed"
        echo "$verdict" >"$state/probe"
        run_in_clone bash cmake/setup/native.sh run
        ended 0
        said "$says"
        if [ "$builds" = yes ]; then calls "probe " "build.sh native"; else calls "probe "; fi
        # The verdict holds until the probe changes; build.sh keeps its own build up to date.
        run_in_clone bash cmake/setup/native.sh run
        if [ "$builds" = yes ]; then calls "build.sh native"; else calls; fi
    done
}

# Where root is out of reach: stopped at once, before apt, with the one command
# to run; sudo's password asked for once at most, and never without a terminal.
case_refusals() {
    local name sudo tty say command
    mapfile -t wanted < <(packages_of run)
    while IFS='|' read -r name sudo tty say command; do
        new_case "refusal-$name"
        printf '%s\n' "${wanted[@]:3}" >"$state/installed"
        echo "$sudo" >"$state/sudo"
        [ "$sudo" != none ] || rm "$case_dir/bin/sudo"
        [ "$name" != no-apt-get ] || rm "$case_dir/bin/apt-get"
        tty=$tty run_in_clone bash cmake/setup/native.sh run
        ended 1
        said "$say"
        [ -z "$command" ] || said "    $command ${wanted[*]:0:3}"
        not_said "check the network"
        not_said "trying again"
        wrote_nothing
        case $name in
            no-terminal) calls "sudo -n true" ;;
            refused) calls "sudo -n true" "sudo -v" ;;
            *) calls ;;
        esac
    done <<'TABLE'
no-sudo|none|no|cannot act as root (there is no sudo here)|apt-get install --no-install-recommends
no-terminal|refuses|no|cannot act as root (sudo asks for a password, and there is no terminal to ask on)|sudo apt-get install --no-install-recommends
refused|refuses|yes|cannot act as root (sudo refused)|sudo apt-get install --no-install-recommends
no-apt-get|yes|no|no apt-get here; install by hand: |
TABLE
    # A password given at the terminal: asked once for the refresh and the install both.
    new_case password-given
    echo asks >"$state/sudo"
    tty=yes run_in_clone bash cmake/setup/native.sh run
    ended 0
    [ "$(grep -c '^sudo -v$' "$state/calls")" -eq 1 ] || problem "expected sudo -v once: $(cat "$state/calls")"
    asked_for "${wanted[@]}"
}

# apt busy: the set-up waits, says so once, and goes on when apt lets go; a
# lock never let go ends it after the time it said.
case_busy() {
    new_case busy
    mapfile -t wanted < <(packages_of run)
    echo 1 >"$state/locked"
    run_in_clone bash cmake/setup/native.sh run
    ended 0
    said "apt is busy (Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)): waiting for it"
    [ "$(grep -c '^setup: apt is busy' "$out")" -eq 1 ] || problem "expected it to say it waits once"
    [ "$(grep -c '^apt-get update' "$state/calls")" -eq 2 ] || problem "expected apt-get update twice"
    asked_for "${wanted[@]}"
    new_case busy-for-good
    echo 1000 >"$state/locked"
    QUORVANE_APT_WAIT=1 run_in_clone bash cmake/setup/native.sh run
    ended 1
    said "apt was still busy after 1 s (Could not get lock /var/lib/apt/lists/lock"
    not_said "check the network"
}

# build.sh on a small source of its own, the real fetch, unpack and patch, cmake
# a stub: built once, then kept until a patch or SDL's version changes.
case_sdl_rebuilds() {
    new_case sdl3
    cp "$top/cmake/sdl3/build.sh" "$clone/cmake/sdl3/build.sh"
    rm -f "$clone"/cmake/sdl3/*.patch
    mkdir -p "$case_dir/sdl/SDL3-3.2.10" "$clone/.deps/src"
    echo "reads BMP" >"$case_dir/sdl/SDL3-3.2.10/bmp.c"
    tar -cJf "$clone/.deps/src/libsdl3_3.2.10+ds.orig.tar.xz" -C "$case_dir/sdl" SDL3-3.2.10
    write_patch() { printf -- '--- a/bmp.c\n+++ b/bmp.c\n@@ -1 +1 @@\n-reads BMP\n+%s\n' "$1" >"$clone/cmake/sdl3/bmp-reader.patch"; }
    write_patch "reads BMP right"
    local built=("cmake -S" "cmake --build" "cmake --install")
    run_in_clone bash cmake/sdl3/build.sh native
    ended 0
    calls "${built[@]}"
    [ "$(cat "$clone/.deps/src/sdl3-source/bmp.c")" = "reads BMP right" ] || problem "the patch was not applied"
    run_in_clone bash cmake/sdl3/build.sh native
    ended 0
    calls
    write_patch "reads BMP right, RLE too"
    run_in_clone bash cmake/sdl3/build.sh native
    ended 0
    calls "${built[@]}"
    [ "$(cat "$clone/.deps/src/sdl3-source/bmp.c")" = "reads BMP right, RLE too" ] || problem "the changed patch was not applied"
    mv "$case_dir/sdl/SDL3-3.2.10" "$case_dir/sdl/SDL3-3.2.12"
    rm "$clone"/.deps/src/libsdl3_*
    tar -cJf "$clone/.deps/src/libsdl3_3.2.12+ds.orig.tar.xz" -C "$case_dir/sdl" SDL3-3.2.12
    run_in_clone bash cmake/sdl3/build.sh native
    ended 0
    calls "${built[@]}"
}

# As root in someone else's clone, nothing writes there; make install, which
# builds nothing, says what to run first; a file left by root is named.
case_ownership() {
    new_case others-clone
    cp "$top/cmake/sdl3/build.sh" "$clone/cmake/sdl3/build.sh"
    uid=0
    # Root here is the stub's; where the test runs as root, the clone is given away.
    [ "$(id -u)" -ne 0 ] || chown -R 65534 "$clone"
    local owner
    owner=$(id -un "$(stat -c %u "$clone")" 2>/dev/null || echo "user $(stat -c %u "$clone")")
    for command in "bash cmake/setup/native.sh run" "bash cmake/sdl3/build.sh native" "bash cmake/own-clone.sh run"; do
        run_in_clone $command
        ended 1
        said "this clone is $owner's"
        wrote_nothing
        calls
    done
    said "run it as $owner: make run"
    if [ -f "$clone/Makefile" ]; then # not in make mutate's copy, which has no Makefile
        run_in_clone make run
        ended 2
        said "stopped before writing anything"
        wrote_nothing
        calls
    fi
    for goal in install clean help; do
        run_in_clone bash cmake/own-clone.sh "$goal"
        ended 0
    done
    run_in_clone bash cmake/install.sh build
    ended 1
    said "nothing to install: build/cmake_install.cmake is missing. Run make first, as yourself"

    # A file of another's in a clone of yours: named, with the chown that gives
    # back its folder, and never .deps/debian13 (root's by nature) with it. Which
    # file is another's can be set only by root; anyone else sees the clone's top.
    new_case not-yours
    uid=4321
    run_in_clone bash cmake/own-clone.sh run
    ended 1
    said "error: . is"
    said "not yours"
    said "sudo chown $(id -un): ."
    if [ "$(id -u)" -eq 0 ]; then
        local row path fix
        for row in "build/CMakeFiles/x|-R $(id -un): build" ".deps/sdl3/lib/x|-R $(id -un): .deps/sdl3" \
            ".deps|$(id -un): .deps"; do
            IFS='|' read -r path fix <<<"$row"
            new_case "not-yours-${path//\//-}"
            uid=4321
            mkdir -p "$clone/$(dirname "$path")" "$clone/.deps/debian13/base"
            [ "$path" = .deps ] || touch "$clone/$path"
            chown -R 4321 "$clone"
            chown 65534 "$clone/$path" "$clone/.deps/debian13/base"
            run_in_clone bash cmake/own-clone.sh run
            ended 1
            said "error: $path is"
            said "sudo chown $fix"
        done
        new_case debian13-is-roots
        uid=4321
        mkdir -p "$clone/.deps/debian13/base"
        chown -R 4321 "$clone"
        chown 65534 "$clone/.deps/debian13/base"
        run_in_clone bash cmake/own-clone.sh run
        ended 0
    fi
}

all_cases=(fresh_clone as_root probe_verdicts refusals busy sdl_rebuilds ownership)
[ $# -gt 0 ] || set -- "${all_cases[@]}"
runs=0
for name in "$@"; do
    problems=()
    "case_$name"
    if [ ${#problems[@]} -eq 0 ]; then
        echo "setup-test: $name: passed"
    else
        failed=$((failed + 1))
        echo "setup-test: $name: FAILED"
        printf '  %s\n' "${problems[@]}"
        echo "  what it said last ($out):"
        sed 's/^/    /' "$out"
    fi
done
[ $failed -eq 0 ]
