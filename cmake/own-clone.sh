#!/usr/bin/env bash
# What make looks at before any target writes in the clone (Makefile):
#   cmake/own-clone.sh GOAL...
# As root in a clone that is someone else's it stops, save for the goals that
# write nothing there as root: make install copies what make built, make clean
# removes it, make test-debian13 keeps its root in .deps/debian13, root's by
# nature (messages.sh, refuse_root_in_others_clone, says why). As anyone else it
# names a file in the clone that is not theirs, left by a make as root before
# this looked, on which the build would fail with no word of ownership.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
who=make
. "$top/cmake/messages.sh"

ran="make${*/#/ }"
[ $# -gt 0 ] || set -- all
rooted=
for goal in "$@"; do
    case $goal in help | clean | install | test-debian13) ;; *) rooted=1 ;; esac
done
[ -z "$rooted" ] || refuse_root_in_others_clone "$ran"
[ "$(id -u)" -ne 0 ] || exit 0
[ "$*" != help ] || exit 0

cd "$top"
theirs=$(find . -path ./.git -prune -o -path ./.deps/debian13 -prune -o ! -user "$(id -u)" -print -quit 2>/dev/null)
[ -n "$theirs" ] || exit 0
theirs=${theirs#./}
# What to give back: the top folder holding it, or in .deps the one below, as
# .deps/debian13 stays root's.
me=$(id -un)
case $theirs in
    . | .deps) fix="sudo chown $me: $theirs" ;;
    .deps/*) rest=${theirs#.deps/} && fix="sudo chown -R $me: .deps/${rest%%/*}" ;;
    *) fix="sudo chown -R $me: ${theirs%%/*}" ;;
esac
printf '%s\n' "$who: error: $theirs is $(stat -c %U "$theirs")'s, not yours (a make run as root before?), and make would fail on it." \
    "$who: make it yours, then run make again:   $fix" >&2
exit 1
