#!/usr/bin/env bash
# A clean Debian 13 (trixie) machine in a folder, for what a newcomer on Debian 13
# meets. The base is made with debootstrap from the Debian mirror this machine's
# apt sources name, with only git, make and ca-certificates added, and kept in
# .deps/debian13/base while it is fresh (a week); each run works in a copy of
# it, so every run starts from that machine, which resolves names and trusts
# certificates as this one does. Downloaded packages are kept for the next run.
#
#   tools/debian13/root.sh test      HEAD's commit cloned into a fresh root: make
#                                    test, then make run without a display, checked
#                                    as make readme-test checks it
#   tools/debian13/root.sh run CMD   CMD in a fresh root, in the clone of HEAD
#   tools/debian13/root.sh shell     a shell there
#   tools/debian13/root.sh again CMD CMD in the last run's root, as that run left it,
#                                    its clone moved to HEAD (for trying a change again)
#
# Needs root (debootstrap, mount, chroot), through sudo otherwise. The run's root
# stays in .deps/debian13/run, unmounted, until the next run.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
here=$top/.deps/debian13
base=$here/base run=$here/run

who=debian13
. "$top/cmake/setup/apt.sh"

[ "$(id -u)" -eq 0 ] || exec sudo --preserve-env "$0" "$@"
case ${1:-} in
    test) ;;
    run | again) [ $# -ge 2 ] || fail "usage: root.sh $1 COMMAND..." ;;
    shell) ;;
    *) fail "usage: root.sh test | run COMMAND... | shell | again COMMAND..." ;;
esac

mkdir -p "$here"
exec 9>"$here/lock"
flock 9

# Every process still running in a root (a virtual X server a test left, wine's
# server) ends first; then every mount under it, deepest first, is undone. A root
# is never deleted while anything is mounted in it, since that would delete the
# machine's own /dev and /sys.
unmount_all() {
    local root=$1 m p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2>/dev/null)" = "$root" ] && kill -9 "${p#/proc/}" 2>/dev/null
    done
    for _ in 1 2 3; do
        mapfile -t mounts < <(awk -v r="$root/" 'index($2 "/", r) == 1 { print $2 }' /proc/self/mounts | sort -r)
        [ ${#mounts[@]} -eq 0 ] && return 0
        for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true; done
    done
    awk -v r="$root/" 'index($2 "/", r) == 1 { found = 1 } END { exit !found }' /proc/self/mounts && return 1
    return 0
}
remove_root() {
    [ -e "$1" ] || return 0
    unmount_all "$1" || fail "cannot unmount everything under $1; not deleting it"
    rm -rf "$1"
}
mount_machine() {
    local root=$1
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
    mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
    # What resolves names and what it trusts: the machine's own, each run.
    cp -L /etc/resolv.conf "$root/etc/resolv.conf"
    mkdir -p "$root/usr/local/share/ca-certificates"
    find /usr/local/share/ca-certificates -name '*.crt' -exec cp {} "$root/usr/local/share/ca-certificates/" \; 2>/dev/null || true
}
# In the root, with an environment a login there would have, and this machine's
# proxy and certificate settings where it has them.
in_root() {
    local root=$1
    shift
    local env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
               TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive)
    local v
    for v in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
        [ -n "${!v:-}" ] && env+=("$v=${!v}")
    done
    for v in NODE_EXTRA_CA_CERTS SSL_CERT_FILE SSL_CERT_DIR CURL_CA_BUNDLE GIT_SSL_CAINFO REQUESTS_CA_BUNDLE; do
        [ -n "${!v:-}" ] && [ -e "$root${!v}" ] && env+=("$v=${!v}")
    done
    chroot "$root" env -i "${env[@]}" "$@"
}

trap 'unmount_all "$base.new" || true; unmount_all "$run" || true' EXIT
trap 'exit 130' INT TERM

# A run that was killed (SIGKILL, a lost terminal) never reached its trap and left
# its root mounted, perhaps with its X server or wine's server still running;
# undone now, before anything mounts there again or deletes it.
unmount_all "$base.new" || fail "cannot unmount everything under $base.new, left by an earlier run"
unmount_all "$run" || fail "cannot unmount everything under $run, left by an earlier run"

# The base: made again once it is a week old, so that it is today's Debian 13.
if [ ! -f "$here/base.done" ] || [ -n "$(find "$here/base.done" -mtime +6)" ]; then
    need_packages_of debian13
    mirror=$(debian_mirror)
    [ -n "$mirror" ] || fail "found no Debian mirror in this machine's apt sources"
    security=$(debian_mirror security)
    say "making a Debian 13 root with debootstrap from $mirror (a minute or two)"
    remove_root "$base.new"
    rm -f "$here/base.done"
    debootstrap --variant=minbase trixie "$base.new" "$mirror" >"$here/debootstrap.log" 2>&1 ||
        fail "debootstrap failed; see .deps/debian13/debootstrap.log"
    {
        echo "deb $mirror trixie main"
        echo "deb $mirror trixie-updates main"
        [ -n "$security" ] && echo "deb $security trixie-security main"
    } >"$base.new/etc/apt/sources.list"
    mount_machine "$base.new"
    in_root "$base.new" sh -c 'apt-get -q update && apt-get -q -y install --no-install-recommends git make ca-certificates' \
        >>"$here/debootstrap.log" 2>&1 || fail "could not install git, make and ca-certificates; see .deps/debian13/debootstrap.log"
    in_root "$base.new" apt-get clean
    unmount_all "$base.new" || fail "cannot unmount everything under $base.new"
    remove_root "$base"
    mv "$base.new" "$base"
    touch "$here/base.done"
fi

commit=$(git -C "$top" rev-parse HEAD)
if [ "$1" = again ]; then
    [ -d "$run/root/quorvane" ] || fail "no root of an earlier run in .deps/debian13/run"
    mount_machine "$run"
    mount --bind "$here/apt-archives" "$run/var/cache/apt/archives"
    mount --bind "$here/deps" "$run/root/quorvane/.deps"
    git -C "$run/root/quorvane" fetch -q "$top" "$commit"
    git -C "$run/root/quorvane" checkout -q --detach "$commit"
    shift
    in_root "$run" sh -c 'cd /root/quorvane && exec "$@"' sh "$@"
    exit
fi

# A fresh machine, the commit cloned into it. Downloaded packages and the SDL3
# that the set-up builds there are kept for the next run.
say "a fresh Debian 13 root in .deps/debian13/run"
remove_root "$run"
cp -a "$base" "$run"
mkdir -p "$here/apt-archives/partial" "$here/deps"
mount_machine "$run"
mount --bind "$here/apt-archives" "$run/var/cache/apt/archives"
git clone -q --no-hardlinks "$top" "$run/root/quorvane"
git -C "$run/root/quorvane" checkout -q --detach "$commit"
# The clone's .deps is kept between runs for SDL3's source and builds; what
# says a set-up has run goes, since this machine has not run it.
rm -f "$here"/deps/setup-*.done "$here/deps/system-sdl3"
mkdir -p "$run/root/quorvane/.deps"
mount --bind "$here/deps" "$run/root/quorvane/.deps"
in_root "$run" update-ca-certificates >/dev/null

case $1 in
    shell) in_root "$run" sh -c 'cd /root/quorvane && exec bash -i' ;;
    run) shift; in_root "$run" sh -c 'cd /root/quorvane && exec "$@"' sh "$@" ;;
    test)
        say "make test in Debian 13, on $(git -C "$top" log -1 --format='%h %s' | cut -c1-60)"
        in_root "$run" sh -c 'cd /root/quorvane && make test' || fail "make test failed in Debian 13"
        say "make run without a display, in Debian 13, as the README's commands are checked"
        in_root "$run" sh -c "cd /root/quorvane && bash tests/readme/run.sh 'make run'" ||
            fail "make run in Debian 13 did not show the demo under its overlay, or logged an error"
        cp "$run/root/quorvane/out/quorvane.png" "$here/make-run.png"
        say "make test and make run pass in Debian 13; make run's picture: .deps/debian13/make-run.png" ;;
esac
