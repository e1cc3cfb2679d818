#!/usr/bin/env bash
# Reads the logs of make targets (make run's, make test's) and fails on each line
# a person would stop at: a warning or an error from anything but the program
# itself, make's folder lines and npm's notices. The program's own messages (its
# SDL_Log calls in src/ that name an error) are what a test may provoke on
# purpose, and pass.
#   tools/verify/stray-lines.sh LOG...
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
who=stray-lines
. "$top/cmake/messages.sh"
[ $# -gt 0 ] || fail "usage: stray-lines.sh LOG..."

# "warning" or "error" as a word of its own: not within a package's or a test's
# name (libgpg-error0, Suite.ReportsAnError), a path (unit/error.cpp) or an
# option (-Werror, --no-tests=error), but at a sentence's end ("an error.").
word='(^|[^[:alnum:]_.=/-])(warnings?|errors?)([^[:alnum:]_=/-]|$)'
stray="$word"'|^[WE]: |^npm (notice|WARN|ERR!)|^g?make(\[[0-9]+\])?: (Entering|Leaving) directory'

# The fixed start of each such message of the program ("Overlay load error: ").
own=$(mktemp)
trap 'rm -f "$own"' EXIT
grep -rhoE 'SDL_Log\("[^"%]*' "$top/src" | sed 's/^SDL_Log("//' | grep -iE 'error|warning' | sort -u >"$own" || true

found=0
for log in "$@"; do
    [ -r "$log" ] || fail "cannot read $log"
    # Colours and carriage returns aside, as a terminal would show the line.
    lines=$(sed 's/\x1b\[[0-9;]*m//g; s/\r$//' "$log" | grep -niE "$stray" | grep -vF -f "$own" || true)
    [ -n "$lines" ] || continue
    found=$((found + $(printf '%s\n' "$lines" | wc -l)))
    printf '%s\n' "$lines" | awk -v name="$log" '{ print name ":" $0 }'
done
[ "$found" -eq 0 ] || fail "$found stray lines: a warning, an error or a notice that a person need not see"
say "no stray lines in $*"
