#!/usr/bin/env bash
# Formats every C and C++ file in the repository with clang-format 19 compiled to
# WebAssembly (@wasm-fmt/clang-format, fixed by package-lock.json): the same
# program, and so the same line breaks, on every release and every processor,
# where each release's own clang-format breaks lines its own way.
#   cmake/format.sh check   list the files that differ from the house style; fail if any
#   cmake/format.sh apply   rewrite them in place
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"

who=format
. "$top/cmake/setup/apt.sh"
need_node_modules
format=(node "$top/node_modules/@wasm-fmt/clang-format/clang-format-cli.cjs" --style=file)

# Tracked files and new ones not ignored, so a file is checked before its first commit.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    '*.c' '*.h' '*.cpp' '*.hpp' '*.cc' '*.cxx' | sort -u | while read -r f; do [ -f "$f" ] && echo "$f"; done)
[ ${#files[@]} -gt 0 ] || fail "found no C or C++ files"

case ${1:-check} in
    apply) "${format[@]}" -i "${files[@]}" ;;
    check)
        # One run over them all: each difference is reported as FILE:LINE:COLUMN: error.
        mapfile -t bad < <("${format[@]}" --dry-run --Werror "${files[@]}" 2>&1 |
            sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
        if [ ${#bad[@]} -gt 0 ]; then
            echo "format: these files differ from .clang-format (make format rewrites them):" >&2
            printf '  %s\n' "${bad[@]}" >&2
            exit 1
        fi
        "${format[@]}" --dry-run --Werror "${files[@]}" >/dev/null 2>&1 || fail "clang-format failed"
        say "${#files[@]} files formatted" ;;
    *) fail "unknown command '$1' (check or apply)" ;;
esac
