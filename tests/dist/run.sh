#!/usr/bin/env bash
# make dist-test: the artefacts in dist/ used as a person uses them, each
# unpacked or installed outside the tree and started from another working
# directory, with its window on a virtual X server (tools/verify/window-check
# judges it; tools/run/xwin waits for it and closes it as its close button
# would):
#   the .deb     lintian, desktop-file-validate and appstreamcli; installed with
#                apt-get, run as quorvane, then purged without a trace
#   the archives the libraries each program loads come from the archive; run
#                through its launcher (AArch64 under qemu-user, Windows under wine),
#                the Linux ones through a link to it
#   the site     unpacked, served on 127.0.0.1 and opened in Chromium
# Every program must show the overlay over moving frames, log no error and end
# with status 0 when its window is closed (tools/run/window.sh).
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
dist=$top/dist
build=$top/build-dist/x86_64

who=dist-test
. "$top/cmake/messages.sh"
. "$top/tools/run/window.sh"

cmake --build "$build" --target xwin window-check >/dev/null || fail "cannot build xwin and window-check"
xwin=$build/tools/xwin
version=$(cat "$build/version.txt")
overlay=$top/data/skerrow.bmp

scratch=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-dist.XXXXXX")
# Started from here, so that no program finds anything by the tree's relative paths.
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere"
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
cleanup() {
    stop_display
    [ -n "${wineboot:-}" ] && TMPDIR=$wine_tmp "$(dirname "$wine")/wineserver" -k 2>/dev/null
    # A failed run keeps its logs, pictures and unpacked archives.
    if [ "${failed:-0}" -eq 0 ]; then rm -rf "$scratch"; else say "kept for a look: $scratch"; fi
}
trap cleanup EXIT

window_check=$build/tools/window-check
start_display "$scratch" || fail "no virtual X server"

# The Windows program runs in a wine prefix of its own, so nothing of the build's
# is on its path; making one takes a while, so it is made while the others run.
export WINEPREFIX=$scratch/wine WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# Wine makes its server's folder in TMPDIR, one for each new prefix, and leaves it
# when the server ends: here it goes with the scratch folder.
wine_tmp=$scratch/w
mkdir -p "$wine_tmp"
TMPDIR=$wine_tmp "$wine" wineboot --init >"$scratch/wineboot.log" 2>&1 &
wineboot=$!

passed=0 failed=0
result() { # name, then the command that checks it
    local name=$1
    shift
    if "$@"; then
        say "$name: passed"
        passed=$((passed + 1))
    else
        say "$name: FAILED"
        failed=$((failed + 1))
    fi
}

# --- The Debian package ------------------------------------------------------
deb=$dist/quorvane_${version}_$(dpkg --print-architecture).deb

# Errors fail; every warning must be one docs/releases.md argues for.
lintian_clean() {
    local report tags missing=
    # lintian leaves a file of its own (mldbm-elf-*) in TMPDIR: here it goes with the scratch.
    report=$(TMPDIR=$scratch lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1) || { echo "$report"; return 1; }
    echo "$report"
    tags=$(sed -n 's/^W: [^:]*: \([^ ]*\).*/\1/p' <<<"$report" | sort -u)
    for tag in $tags; do
        grep -q "\`$tag\`" "$top/docs/releases.md" || { echo "lintian warns $tag, which docs/releases.md does not argue"; missing=1; }
    done
    [ -z "$missing" ]
}

metadata_valid() {
    local files=$scratch/deb-files
    dpkg-deb -x "$deb" "$files" &&
        desktop-file-validate "$files"/usr/share/applications/*.desktop &&
        appstreamcli validate --no-net "$files"/usr/share/metainfo/*.metainfo.xml
}

# apt-get resolves what the package depends on; purging leaves none of its
# files, and no folder that no other package owns.
installs_runs_and_purges() {
    local listed left=
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >"$scratch/apt.log" 2>&1 ||
        { cat "$scratch/apt.log"; return 1; }
    listed=$(dpkg -L quorvane)
    [ "$(command -v quorvane)" = /usr/bin/quorvane ] || { echo "quorvane is not /usr/bin/quorvane"; return 1; }
    runs_like_a_person_sees_it quorvane || left=1
    as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q quorvane >"$scratch/apt.log" 2>&1 ||
        { cat "$scratch/apt.log"; return 1; }
    while read -r path; do
        [ "$path" = /. ] && continue
        if [ -L "$path" ] || [ -f "$path" ] || { [ -d "$path" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; }; then
            echo "left behind: $path"
            left=1
        fi
    done <<<"$listed"
    [ -z "$left" ]
}

result "the .deb: lintian" lintian_clean
result "the .deb: desktop entry and AppStream metadata" metadata_valid
result "the .deb: installed, run as quorvane, purged" installs_runs_and_purges

# --- The archives ------------------------------------------------------------
# Unpacked into a folder of their own, where no build folder is in reach.
unpack() { # archive; prints the folder it unpacked to
    local into
    into=$(mktemp -d "$scratch/unpacked.XXXX")
    case $1 in
        *.tar.gz) tar -xzf "$1" -C "$into" ;;
        *.zip) unzip -q "$1" -d "$into" ;;
    esac && echo "$into/$(basename "${1%.tar.gz}" .zip)"
}

# The program's libraries as its loader finds them: SDL3 from the archive, none missing.
loads_sdl3_from() { # folder, then the loader's listing command
    local folder=$1 listing
    shift
    listing=$("$@" 2>&1)
    if grep -q "libSDL3.so.0 => $folder/lib/libSDL3.so" <<<"$listing" && ! grep -q "not found" <<<"$listing"; then
        grep libSDL3 <<<"$listing"
    else
        echo "$listing"
        return 1
    fi
}

# Each archive's launcher is started through a link to it in a folder of links,
# as a person links it into ~/bin: it finds the program beside itself, not beside the link.
links=$scratch/links
mkdir -p "$links"
linked() { # launcher, name; prints the link
    ln -sfn "$1" "$links/$2" && echo "$links/$2"
}

linux_x86_64() {
    local folder
    folder=$(unpack "$dist/quorvane-$version-linux-x86_64.tar.gz") &&
        loads_sdl3_from "$folder" ldd "$folder/lib/quorvane" &&
        runs_like_a_person_sees_it "$(linked "$folder/quorvane" quorvane-x86_64)"
}

# The kernel hands an AArch64 program to qemu only where binfmt_misc has it
# registered; elsewhere the program is renamed and a two-line script in its
# place runs it under qemu, so the launcher still starts it from the archive.
# qemu offers no graphics processor, and Mesa's OpenGL in software, emulated with
# the rest, takes minutes to start and under qemu never finishes closing: SDL is
# asked to draw in software and to present through X11's own images, so no
# OpenGL is loaded at all.
linux_aarch64() {
    # The C library from the cross tree only, as for the cross tests
    # (cmake/toolchains/linux-gnu.cmake says why).
    local folder qemu=(qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
    folder=$(unpack "$dist/quorvane-$version-linux-aarch64.tar.gz") || return 1
    loads_sdl3_from "$folder" "${qemu[@]}" /usr/aarch64-linux-gnu/lib/ld-linux-aarch64.so.1 --list \
        "$folder/lib/quorvane" || return 1
    if [ ! -e /proc/sys/fs/binfmt_misc/qemu-aarch64 ]; then
        mv "$folder/lib/quorvane" "$folder/lib/quorvane.aarch64"
        printf '#!/bin/sh\nexec %s "$0.aarch64" "$@"\n' "${qemu[*]}" >"$folder/lib/quorvane"
        chmod +x "$folder/lib/quorvane"
    fi
    patience=300 runs_like_a_person_sees_it env SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
        "$(linked "$folder/quorvane" quorvane-aarch64)"
}

# Under wine: every DLL the program and SDL3.dll import is in the archive or is
# Windows' own.
windows_x86_64() {
    local folder dll missing=
    folder=$(unpack "$dist/quorvane-$version-windows-x86_64.zip") || return 1
    wait "$wineboot" || { cat "$scratch/wineboot.log"; return 1; }
    for dll in $(x86_64-w64-mingw32-objdump -p "$folder/quorvane.exe" "$folder/SDL3.dll" |
        sed -n 's/.*DLL Name: //p' | sort -u); do
        [ -n "$(find "$folder" "$WINEPREFIX/drive_c/windows/system32" -maxdepth 1 -iname "$dll")" ] ||
            { echo "$dll is imported but is neither in the archive nor Windows' own"; missing=1; }
    done
    # Wine hands the environment on: the Windows SDL has no X11 driver to be asked for.
    [ -z "$missing" ] && runs_like_a_person_sees_it env -u SDL_VIDEO_DRIVER TMPDIR="$wine_tmp" "$wine" cmd /c "Z:${folder//\//\\}\\quorvane.cmd"
}

result "the Linux x86-64 archive" linux_x86_64
result "the Linux AArch64 archive, under qemu-user" linux_aarch64
result "the Windows archive, under wine" windows_x86_64

# --- The site ----------------------------------------------------------------
web() {
    local folder
    folder=$(unpack "$dist/quorvane-$version-web.zip") &&
        node "$top/tests/dist/web_test.mjs" "$folder"
}
result "the site, in Chromium" web

echo "dist-test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
