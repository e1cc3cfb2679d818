#!/usr/bin/env bash
# Formats every C and C++ file in the repository with Debian's clang-format 14,
# the version .clang-format is written for (other versions break lines differently):
#   cmake/format.sh check   list the files that differ from the house style; fail if any
#   cmake/format.sh apply   rewrite them in place
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

who=format
. "$top/cmake/setup/apt.sh"
need_packages clang-format-14
format=clang-format-14

# Tracked files and new ones not ignored, so a file is checked before its first commit.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    '*.c' '*.h' '*.cpp' '*.hpp' '*.cc' '*.cxx' | sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#files[@]} -gt 0 ] || fail "found no C or C++ files"

case ${1:-check} in
    apply) "$format" -i "${files[@]}" ;;
    check)
        bad=()
        for f in "${files[@]}"; do
            "$format" "$f" | cmp -s - "$f" || bad+=("$f")
        done
        if [ ${#bad[@]} -gt 0 ]; then
            echo "format: these files differ from .clang-format (make format rewrites them):" >&2
            printf '  %s\n' "${bad[@]}" >&2
            exit 1
        fi
        say "${#files[@]} files formatted" ;;
    *) fail "unknown command '$1' (check or apply)" ;;
esac
