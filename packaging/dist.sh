#!/usr/bin/env bash
# make dist: the release artefacts in dist/, with SHA256SUMS over them:
#   quorvane_<version>_amd64.deb             Debian 12, its own SDL3 in /usr/lib/quorvane
#   quorvane-<version>-linux-x86_64.tar.gz   a folder that runs where it is unpacked
#   quorvane-<version>-linux-aarch64.tar.gz  the same for AArch64
#   quorvane-<version>-windows-x86_64.zip    quorvane.exe with SDL3.dll
#   quorvane-<version>-web.zip               the site that make web installs
# Each program is built in build-dist/<target> from the same sources and with the
# same flags as the tested builds, against the SDL3 the set-up built for that
# target, and installed by packaging/install.cmake. The artefacts are the same
# to the byte from any folder and at any time: every file time is the last
# commit's (SOURCE_DATE_EPOCH), archives list their members in order with
# no owner, and compressors write no name or time of their own.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
here=$top/packaging
work=$top/build-dist
out=$top/dist
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

who=dist
. "$top/cmake/messages.sh"

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$top" log -1 --format=%ct)}
export TZ=UTC LC_ALL=C
umask 022

# The program (and, built natively, the icons) for one target: its dist-TARGET
# preset (CMakePresets.json), the tested build's with the release's settings.
build() {
    local target=$1
    (cd "$top" && cmake --preset "dist-$target") >"$work/$target.log" 2>&1 &&
        cmake --build "$work/$target" -j "$jobs" --target quorvane $([ "$target" = x86_64 ] && echo icons) \
            >>"$work/$target.log" 2>&1 ||
        fail "building for $target failed; see build-dist/$target.log"
}

mkdir -p "$work"
say "building the programs in build-dist/"
for target in x86_64 aarch64 mingw; do build "$target"; done
version=$(cat "$work/x86_64/version.txt")
[ -f "$top/build-web/index.html" ] || fail "no site in build-web/ (make web builds it)"

stage=$work/stage
rm -rf "$stage" "$out"
mkdir -p "$stage" "$out"

# Every file as the archives hold it: the commit's time, writable by its owner only.
settle() {
    chmod -R u+rwX,go+rX,go-w "$1"
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}
tarball() { # folder under the stage
    settle "$stage/$1"
    tar -C "$stage" --sort=name --format=gnu --owner=0 --group=0 --numeric-owner -cf - "$1" |
        gzip -9n >"$out/$1.tar.gz"
}
zipball() { # folder under the stage
    settle "$stage/$1"
    (cd "$stage" && find "$1" | sort | zip -X -q -@ "$out/$1.zip")
}

# The archives.
for target in x86_64 aarch64; do
    name=quorvane-$version-linux-$target
    cmake --install "$work/$target" --strip --component folder --prefix "$stage/$name" >/dev/null
    tarball "$name"
done
name=quorvane-$version-windows-x86_64
cmake --install "$work/mingw" --strip --component folder --prefix "$stage/$name" >/dev/null
zipball "$name"
name=quorvane-$version-web
cp -R "$top/build-web" "$stage/$name"
zipball "$name"

# The Debian package: the system's layout under /usr, Debian's copyright and
# changelog, and Depends as dpkg-shlibdeps reads them off the program and SDL3.
arch=$(dpkg --print-architecture)
deb=$stage/deb
DESTDIR=$deb cmake --install "$work/x86_64" --strip >/dev/null
mkdir -p "$deb/DEBIAN" "$deb/usr/share/doc/quorvane"
gzip -9n "$deb"/usr/share/man/man6/quorvane.6
maintainer=$(sed -n 's/^Maintainer: //p' "$here/debian/control")
copyright_of() { sed -n '1s/^Copyright (C) //p' "$1"; }
{
    sed -e "s|@quorvane_copyright@|$(copyright_of "$top/LICENSE")|" \
        -e "s|@sdl3_copyright@|$(copyright_of "$stage/quorvane-$version-linux-x86_64/LICENSE-SDL3.txt")|" \
        "$here/debian/copyright"
    echo
    echo "License: Zlib"
    sed -e '1,/^$/d' -e 's/^$/./' -e 's/^/ /' "$top/LICENSE"
} >"$deb/usr/share/doc/quorvane/copyright"
sed -e "s|@version@|$version|g" -e "s|@maintainer@|$maintainer|" -e "s|@date@|$(date -R -d "@$SOURCE_DATE_EPOCH")|" \
    "$here/debian/changelog" | gzip -9n >"$deb/usr/share/doc/quorvane/changelog.gz"
# dpkg-shlibdeps wants a source package's control file, and takes the libraries
# under a folder with DEBIAN/ in it for the package's own.
mkdir -p "$work/shlibdeps/debian"
printf 'Source: quorvane\n\nPackage: quorvane\nArchitecture: %s\n' "$arch" >"$work/shlibdeps/debian/control"
depends=$(cd "$work/shlibdeps" && dpkg-shlibdeps -O "$deb"/usr/lib/quorvane/quorvane "$deb"/usr/lib/quorvane/libSDL3.so.*.*) ||
    fail "dpkg-shlibdeps failed"
depends=${depends#shlibs:Depends=}
settle "$deb"
(cd "$deb" && find usr -type f | sort | xargs md5sum >DEBIAN/md5sums)
size=$(du -sk --apparent-size --exclude=DEBIAN "$deb" | cut -f1)
sed -e "s|@version@|$version|" -e "s|@arch@|$arch|" -e "s|@size@|$size|" -e "s|@depends@|$depends|" \
    "$here/debian/control" >"$deb/DEBIAN/control"
settle "$deb"
dpkg-deb --root-owner-group -Zxz --build "$deb" "$out/quorvane_${version}_$arch.deb" >/dev/null

(cd "$out" && sha256sum -- * >SHA256SUMS)
say "the artefacts are in dist/:"
(cd "$out" && ls -l --time-style=+ -- *)
