#!/usr/bin/env bash
# The table of each set-up's Debian packages in docs/platforms.md, made from
# cmake/setup/packages.txt, the list the set-up scripts install from:
#   cmake/setup/packages-table.sh --write   put it in docs/platforms.md anew
#   cmake/setup/packages-table.sh --check   fail if docs/platforms.md's differs (a test does)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
who=packages-table
. "$top/cmake/setup/apt.sh"
doc=$top/docs/platforms.md
begin='<!-- The table below is made from cmake/setup/packages.txt by cmake/setup/packages-table.sh --write. -->'
end='<!-- The table above is made from cmake/setup/packages.txt. -->'
grep -qxF "$begin" "$doc" && grep -qxF "$end" "$doc" || fail "docs/platforms.md has no place for the table"
made=$(awk -v begin="$begin" -v end="$end" -v table="$(packages_table)" '
    $0 == begin { print; print table; skip = 1; next }
    $0 == end { skip = 0 }
    !skip' "$doc")
case ${1:-} in
    --write) printf '%s\n' "$made" >"$doc" ;;
    --check) diff <(printf '%s\n' "$made") "$doc" >/dev/null ||
        fail "docs/platforms.md's package table is not cmake/setup/packages.txt's: run cmake/setup/packages-table.sh --write" ;;
    *) fail "usage: packages-table.sh --write | --check" ;;
esac
