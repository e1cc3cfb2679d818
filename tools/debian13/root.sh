#!/usr/bin/env bash
# A clean Debian 13 (trixie) machine in a folder, for what a newcomer on Debian 13
# meets. The base is made with debootstrap from the Debian mirror this machine's
# apt sources name, with only git, make, ca-certificates and sudo added, and an
# ordinary user, `newcomer`, whom sudo lets do anything without a password, as
# a desktop's first user; it is kept in .deps/debian13/base while it is fresh
# (a week). Each run works in a copy of it, so every run starts from that
# machine, which resolves names and trusts certificates as this one does.
# Downloaded packages are kept for the next run.
#
#   tools/debian13/root.sh test      HEAD's commit cloned by the user into their
#                                    home in a fresh root; make run without a
#                                    display, then make test, as the user, the
#                                    set-ups going through sudo; then checked: the
#                                    picture make run saved, no stray warning in
#                                    either log, /tmp as it was, nothing of root's
#                                    in the clone
#   tools/debian13/root.sh run CMD   CMD in a fresh root, as the user, in the clone of HEAD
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
# What the base has besides debootstrap's minimal system, and who uses it. The
# base is made again when this changes.
base_packages="git make ca-certificates sudo"
user=newcomer
base_kind="$base_packages; $user, sudo without a password; no services started"
. "$top/cmake/setup/apt.sh"

# .deps/ made first as the clone's owner, so that only .deps/debian13 is root's:
# made by root, it would keep the owner's SDL3 build out of it.
if [ "$(id -u)" -ne 0 ]; then
    mkdir -p "$top/.deps"
    exec sudo --preserve-env "$0" "$@"
fi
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
# This machine's proxy, and the certificates' settings that name a file the
# root has too, as VAR=value lines for a root's environment.
passed_on() {
    local v
    for v in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY; do
        [ -z "${!v:-}" ] || echo "$v=${!v}"
    done
    for v in NODE_EXTRA_CA_CERTS SSL_CERT_FILE SSL_CERT_DIR CURL_CA_BUNDLE GIT_SSL_CAINFO REQUESTS_CA_BUNDLE; do
        [ -z "${!v:-}" ] || [ ! -e "$1${!v}" ] || echo "$v=${!v}"
    done
}
in_root() {
    local root=$1
    shift
    local env=(PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
               TERM="${TERM:-dumb}" DEBIAN_FRONTEND=noninteractive)
    mapfile -t -O ${#env[@]} env < <(passed_on "$root")
    chroot "$root" env -i "${env[@]}" "$@"
}
# The same as the user, in their home, as their login would have it.
as_user() {
    local root=$1
    shift
    local env=(PATH=/usr/local/bin:/usr/bin:/bin HOME=/home/$user USER=$user LOGNAME=$user SHELL=/bin/bash
               LANG=C.UTF-8 TERM="${TERM:-dumb}")
    mapfile -t -O ${#env[@]} env < <(passed_on "$root")
    chroot "$root" setpriv --reuid="$user" --regid="$user" --init-groups \
        env -i "${env[@]}" sh -c 'cd "$HOME" && exec "$@"' sh "$@"
}
# HEAD's history as a file in the root, which the user clones or fetches from
# there: theirs from the start, as a clone from a server would be.
bundle_head() {
    git -C "$top" bundle create -q "$1/srv/quorvane.bundle" HEAD
    chmod 644 "$1/srv/quorvane.bundle"
}

trap 'unmount_all "$base.new" || true; unmount_all "$run" || true' EXIT
trap 'exit 130' INT TERM

# A run that was killed (SIGKILL, a lost terminal) never reached its trap and left
# its root mounted, perhaps with its X server or wine's server still running;
# undone now, before anything mounts there again or deletes it.
unmount_all "$base.new" || fail "cannot unmount everything under $base.new, left by an earlier run"
unmount_all "$run" || fail "cannot unmount everything under $run, left by an earlier run"

# The base: made again once it is a week old, so that it is today's Debian 13,
# and when what it should hold has changed.
if [ "$(cat "$here/base.done" 2>/dev/null)" != "$base_kind" ] || [ -n "$(find "$here/base.done" -mtime +6)" ]; then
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
    # A folder has no init system to start services: apt's packages are told not to
    # try (and so not to warn of it), as in any such root.
    printf '#!/bin/sh\nexit 101\n' >"$base.new/usr/sbin/policy-rc.d"
    chmod 755 "$base.new/usr/sbin/policy-rc.d"
    # What an installed machine has and a boot would make: its name in /etc/hosts
    # (sudo looks it up), and /tmp's X folders, which a fresh /tmp gets at boot.
    printf '127.0.0.1\tlocalhost\n127.0.1.1\t%s\n' "$(hostname)" >"$base.new/etc/hosts"
    mkdir -m 1777 "$base.new/tmp/.X11-unix" "$base.new/tmp/.ICE-unix"
    mount_machine "$base.new"
    in_root "$base.new" sh -c "apt-get -q update && apt-get -q -y install --no-install-recommends $base_packages" \
        >>"$here/debootstrap.log" 2>&1 || fail "could not install $base_packages; see .deps/debian13/debootstrap.log"
    in_root "$base.new" apt-get clean
    in_root "$base.new" useradd --create-home --shell /bin/bash "$user"
    # The proxy this machine may use reaches apt through sudo as well.
    {
        echo "$user ALL=(ALL:ALL) NOPASSWD: ALL"
        echo 'Defaults:'"$user"' env_keep += "http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY"'
    } >"$base.new/etc/sudoers.d/$user"
    chmod 440 "$base.new/etc/sudoers.d/$user"
    in_root "$base.new" visudo -c -q -f "/etc/sudoers.d/$user" || fail "the root's sudoers file for $user is not valid"
    unmount_all "$base.new" || fail "cannot unmount everything under $base.new"
    remove_root "$base"
    mv "$base.new" "$base"
    echo "$base_kind" >"$here/base.done"
fi

commit=$(git -C "$top" rev-parse HEAD)
clone=$run/home/$user/quorvane
uid=$(stat -c %u "$base/home/$user") gid=$(stat -c %g "$base/home/$user")
if [ "$1" = again ]; then
    [ -d "$clone" ] || fail "no root of an earlier run in .deps/debian13/run"
    mount_machine "$run"
    mount --bind "$here/apt-archives" "$run/var/cache/apt/archives"
    chown -R "$uid:$gid" "$here/deps"
    mount --bind "$here/deps" "$clone/.deps"
    bundle_head "$run"
    as_user "$run" sh -c "cd quorvane && git fetch -q /srv/quorvane.bundle HEAD && git checkout -q --detach $commit"
    shift
    as_user "$run" sh -c 'cd quorvane && exec "$@"' sh "$@"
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
in_root "$run" update-ca-certificates >/dev/null
bundle_head "$run"
as_user "$run" sh -c "git -c init.defaultBranch=main clone -q --no-checkout /srv/quorvane.bundle quorvane && cd quorvane && git checkout -q --detach $commit"
# The clone's .deps is kept between runs for SDL3's source and builds, the user's
# as the rest of the clone; what says a set-up has run goes, since this machine
# has not run it.
rm -f "$here"/deps/setup-*.done "$here/deps/system-sdl3"
chown -R "$uid:$gid" "$here/deps"
as_user "$run" mkdir quorvane/.deps
mount --bind "$here/deps" "$clone/.deps"

case $1 in
    shell) as_user "$run" sh -c 'cd quorvane && exec bash -i' ;;
    run) shift; as_user "$run" sh -c 'cd quorvane && exec "$@"' sh "$@" ;;
    test)
        as_user "$run" sudo -n true || fail "sudo in the root does not let $user act as root without a password"
        # The entries of /tmp, whose count after the quick start must be the same.
        tmp_entries() { (cd "$run/tmp" && find . -mindepth 1 | sort); }
        tmp_before=$(tmp_entries)
        say "as $user, the quick start in Debian 13, on $(git -C "$top" log -1 --format='%h %s' | cut -c1-60)"
        say "make run without a display"
        as_user "$run" sh -c 'cd quorvane && make run' 2>&1 | tee "$here/make-run.log" ||
            fail "make run failed in Debian 13; its log: .deps/debian13/make-run.log"
        as_user "$run" sh -c 'cd quorvane && build/tools/window-check --painted out/quorvane.png data/skerrow.bmp' ||
            fail "make run in Debian 13 did not show the demo under its overlay"
        cp "$clone/out/quorvane.png" "$here/make-run.png"
        say "make test"
        as_user "$run" sh -c 'cd quorvane && make test' 2>&1 | tee "$here/make-test.log" ||
            fail "make test failed in Debian 13; its log: .deps/debian13/make-test.log"
        faults=0
        bash "$clone/tools/verify/stray-lines.sh" "$here/make-run.log" "$here/make-test.log" || faults=$((faults + 1))
        tmp_after=$(tmp_entries)
        if [ "$tmp_after" != "$tmp_before" ]; then
            say "error: /tmp held $(grep -c . <<<"$tmp_before") entries before the quick start and $(grep -c . <<<"$tmp_after") after; new:" >&2
            comm -13 <(echo "$tmp_before") <(echo "$tmp_after") | head -n 10 | sed 's|^\.|  /tmp|' >&2
            faults=$((faults + 1))
        fi
        owned=$(find "$clone" -user 0)
        if [ -n "$owned" ]; then
            say "error: $(grep -c . <<<"$owned") files of the clone are root's, such as:" >&2
            head -n 10 <<<"$owned" | sed "s|^$run||; s|^|  |" >&2
            faults=$((faults + 1))
        fi
        [ $faults -eq 0 ] || fail "the quick start as $user in Debian 13 left what it should not (above)"
        say "as $user with sudo, make run and make test pass in Debian 13, with no stray line, /tmp as it was and nothing of root's in the clone; make run's picture: .deps/debian13/make-run.png" ;;
esac
