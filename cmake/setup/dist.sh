#!/usr/bin/env bash
# Brings what make dist and make dist-test need onto a Debian machine:
#   cmake/setup/dist.sh dist       SDL3 for each released target (native, aarch64 and
#                                  mingw: the same builds the tests use, made once),
#                                  and the packers
#   cmake/setup/dist.sh dist-test  the same, plus lintian, the desktop entry's and the
#                                  AppStream metadata's validators, and Chromium with
#                                  puppeteer-core (cmake/setup/web.sh web-test)
# make web brings the browser build's own.
set -euo pipefail

what=${1:-dist}
top=$(cd "$(dirname "$0")/../.." && pwd)
who=setup-dist
. "$top/cmake/setup/apt.sh"
refuse_root_in_others_clone "make $what"

[ "$what" = dist ] || [ "$what" = dist-test ] || fail "unknown set-up '$what' (dist or dist-test)"
need_packages_of "$what"
bash "$top/cmake/setup/native.sh" run
for target in aarch64 mingw; do bash "$top/cmake/setup/cross.sh" "$target"; done
[ "$what" = dist ] || bash "$top/cmake/setup/web.sh" web-test
