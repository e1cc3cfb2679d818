#!/usr/bin/env bash
# Runs a command with a TMPDIR of its own and fails if it ends well but leaves
# anything there, or anything new in the TMPDIR it was given (/tmp where none
# is), naming what (.ci/run runs make test so):
#   tools/verify/tmp-check.sh COMMAND [ARGUMENTS...]
# Whatever appears in the outer folder despite TMPDIR was put there by a path
# fixed in some program. That folder is everyone's: only this user's entries
# count, and not .X11-unix, which the first X server makes for all of them
# (each server's own socket and lock go when it ends). Where the command
# fails, what it left is a failing test's evidence: listed, kept, and the
# command's status is the result.
set -uo pipefail
[ $# -gt 0 ] || { echo "usage: tools/verify/tmp-check.sh COMMAND [ARGUMENTS...]" >&2; exit 2; }

outer=${TMPDIR:-/tmp}
own=$(mktemp -d "$outer/quorvane-tmp.XXXXXX") || exit 1
entries() {
    find "$outer" -mindepth 1 -maxdepth 1 -user "$(id -u)" ! -name .X11-unix ! -path "$own" -printf '%f\n' |
        LC_ALL=C sort
}
before=$(entries)

TMPDIR=$own "$@"
status=$?

left=$(cd "$own" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort)
escaped=$(LC_ALL=C comm -13 <(echo "$before") <(entries))
if [ -n "$left" ]; then
    echo "tmp-check: '$*' left in its TMPDIR $own (kept):"
    sed 's/^/  /' <<<"$left"
else
    rmdir "$own"
fi
if [ -n "$escaped" ]; then
    echo "tmp-check: new in $outer, where '$*' was told to use $own:"
    sed 's/^/  /' <<<"$escaped"
fi
if [ $status -ne 0 ]; then
    exit $status
fi
[ -z "$left" ] && [ -z "$escaped" ] || { echo "tmp-check: '$*' passed but did not leave $outer as it found it"; exit 1; }
echo "tmp-check: '$*' left $outer as it found it"
