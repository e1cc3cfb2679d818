#!/usr/bin/env bash
# Brings what make dist and make dist-test need onto a Debian machine:
#   cmake/setup/dist.sh build   SDL3 for each released target (native, aarch64 and
#                               mingw: the same builds the tests use, made once), and
#                               the packers
#   cmake/setup/dist.sh test    the same, plus lintian, the desktop entry's and the
#                               AppStream metadata's validators, and Chromium with
#                               puppeteer-core (cmake/setup/web.sh test)
# make web brings the browser build's own.
set -euo pipefail

what=${1:-build}
top=$(cd "$(dirname "$0")/../.." && pwd)

who=setup-dist
. "$top/cmake/setup/apt.sh"

case $what in
    build) need_packages_of dist ;;
    test) need_packages_of dist-test ;;
    *) fail "unknown target '$what' (build or test)" ;;
esac
bash "$top/cmake/setup/native.sh" run
bash "$top/cmake/setup/cross.sh" aarch64
bash "$top/cmake/setup/cross.sh" mingw
if [ "$what" = test ]; then
    bash "$top/cmake/setup/web.sh" test
fi
