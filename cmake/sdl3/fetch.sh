#!/usr/bin/env bash
# Fetches Debian's trixie libsdl3 source package into .deps/src once, and prints
# the path of its upstream tarball: every SDL3 that build.sh makes comes from
# this one source. apt-get downloads it, with its own
# state kept in .deps/apt, from the Debian mirror this machine's apt sources use.
set -euo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
deps=$top/.deps

who=${who:-sdl3}
. "$top/cmake/setup/apt.sh"

orig=$(ls "$deps"/src/libsdl3_*.orig.tar.* 2>/dev/null | head -n 1 || true)
if [ -z "$orig" ]; then
    mirror=$(debian_mirror)
    [ -n "$mirror" ] || fail "found no Debian mirror in /etc/apt/sources; install SDL3 3.2 or later by hand"
    apt=$deps/apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/parts" "$deps/src"
    keyring=/usr/share/keyrings/debian-archive-keyring.gpg
    echo "deb-src [signed-by=$keyring] $mirror trixie main" >"$apt/sources.list"
    opts=(-o "Dir::Etc::SourceList=$apt/sources.list" -o "Dir::Etc::SourceParts=$apt/parts"
          -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o "Debug::NoLocking=1" -o "APT::Sandbox::User=$(id -un)")
    apt-get "${opts[@]}" -q update >/dev/null ||
        fail "could not read trixie's source index from $mirror; install SDL3 3.2 or later by hand"
    (cd "$deps/src" && apt-get "${opts[@]}" -q source --download-only libsdl3 >/dev/null) ||
        fail "could not download the libsdl3 source package; install SDL3 3.2 or later by hand"
    orig=$(ls "$deps"/src/libsdl3_*.orig.tar.* | head -n 1)
fi
echo "$orig"
