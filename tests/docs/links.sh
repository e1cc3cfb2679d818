#!/usr/bin/env bash
# Every relative link in the repository's Markdown leads somewhere: to a file or
# folder of the repository, and to a heading there when it names one (#anchor,
# as GitHub makes anchors from headings). Links with a scheme (https:, mailto:)
# are not followed. A test runs it (tests/CMakeLists.txt, Docs.LinksResolve).
#   tests/docs/links.sh            every Markdown file of the repository
#   tests/docs/links.sh FILE ...   only those
# "Of the repository" is what git would commit: tracked files and new ones that
# are not ignored, so a link into build/ or another ignored folder is broken,
# as it would be in a clone. Outside a git checkout of its own, what is on the disk.
set -uo pipefail
export LC_ALL=C.UTF-8 # GitHub's anchors keep letters of any script, and so must ${s,,} and [[:alnum:]]

top=$(cd "$(dirname "$0")/../.." && pwd)
cd "$top"

declare -A known=() # every file of the repository and every folder above one
# A copy inside another checkout's ignored folder (make mutate's) is no checkout of its own.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ] &&
    listed=$(git ls-files --cached --others --exclude-standard 2>/dev/null); then
    while IFS= read -r f; do
        known[$f]=1
        while [[ $f == */* ]]; do
            f=${f%/*}
            known[$f]=1
        done
    done <<<"$listed"
    exists() { [[ -n ${known[$1]:-} ]]; }
    mapfile -t markdown < <(grep -E '\.md$' <<<"$listed" | sort -u)
else
    exists() { [[ -e $1 ]]; }
    # .gitignore's folders left out by hand
    mapfile -t markdown < <(find . \( -path './.*' -o -path './build*' -o -path ./out -o -path ./node_modules -o -path ./dist \) -prune \
        -o -name '*.md' -print | sed 's|^\./||' | sort)
fi
[ $# -gt 0 ] && markdown=("$@")

# A heading's anchor, as GitHub makes it: lower case, every character but
# letters, digits, marks, _, - and spaces dropped, each space a -.
slug() {
    local s=$1
    while [[ $s =~ \[([^]]*)\]\([^\)]*\) ]]; do # a link in a heading anchors on its text
        s=${s/"${BASH_REMATCH[0]}"/"${BASH_REMATCH[1]}"}
    done
    s=${s,,}
    s=${s//[^[:alnum:]_ -]/}
    printf '%s' "${s// /-}"
}

# The anchors of a Markdown file, one a line, a repeated heading's with -1, -2, ...
declare -A anchor_lists=()
anchors_of() {
    if [[ -z ${anchor_lists[$1]+set} ]]; then
        local line fence= list=$'\n' a
        declare -A seen=()
        while IFS= read -r line || [[ -n $line ]]; do
            if [[ $line =~ ^\ {0,3}(\`\`\`|~~~) ]]; then
                [[ -z $fence ]] && fence=${BASH_REMATCH[1]} || { [[ ${BASH_REMATCH[1]} == "$fence" ]] && fence=; }
                continue
            fi
            [[ -z $fence && $line =~ ^\ {0,3}#{1,6}\ +(.*[^#\ ])[\ #]*$ ]] || continue
            a=$(slug "${BASH_REMATCH[1]}")
            if [[ -n ${seen[$a]+set} ]]; then
                seen[$a]=$((seen[$a] + 1))
                a=$a-${seen[$a]}
            else
                seen[$a]=0
            fi
            list+=$a$'\n'
        done <"$1"
        anchor_lists[$1]=$list
    fi
    printf '%s' "${anchor_lists[$1]}"
}

# Where a link in FILE leads, as a path from the top ("" if it leaves the repository).
resolve() {
    local from=$1 target=$2 part
    [[ $target == /* ]] && target=${target#/} || { [[ $from == */* ]] && target=${from%/*}/$target; }
    local -a parts=()
    IFS=/ read -ra pieces <<<"$target"
    for part in "${pieces[@]}"; do
        case $part in
            '' | .) ;;
            ..) [ ${#parts[@]} -gt 0 ] || return 1
                unset 'parts[-1]' ;;
            *) parts+=("$part") ;;
        esac
    done
    (IFS=/; printf '%s' "${parts[*]}")
}

broken=0
report() {
    echo "$1:$2: ($3) $4"
    broken=$((broken + 1))
}

check_link() {
    local file=$1 n=$2 link=$3 path fragment to
    [[ $link =~ ^[A-Za-z][A-Za-z0-9+.-]*: || $link == //* ]] && return # another site's, or mail
    path=${link%%#*}
    fragment=
    [[ $link == *#* ]] && fragment=${link#*#}
    path=${path//%20/ }
    if [[ -z $path ]]; then
        to=$file
    elif ! to=$(resolve "$file" "$path"); then
        report "$file" "$n" "$link" "leads out of the repository"
        return
    fi
    if [[ -n $to ]] && ! exists "$to"; then
        report "$file" "$n" "$link" "no $to in the repository"
        return
    fi
    [[ -z $fragment ]] && return
    if [[ $to == *.md ]]; then
        grep -qxF -- "$fragment" <(anchors_of "$to") ||
            report "$file" "$n" "$link" "$to has no heading with the anchor #$fragment"
    elif ! [[ -f $to && $fragment =~ ^L[0-9]+(-L[0-9]+)?$ ]]; then
        report "$file" "$n" "$link" "#$fragment in $to, which has no headings"
    fi
}

# Inline links and images [text](target "title"), and reference definitions
# [name]: target, outside fenced code and code spans.
for file in "${markdown[@]}"; do
    n=0 fence=
    while IFS= read -r line || [[ -n $line ]]; do
        n=$((n + 1))
        if [[ $line =~ ^\ {0,3}(\`\`\`|~~~) ]]; then
            [[ -z $fence ]] && fence=${BASH_REMATCH[1]} || { [[ ${BASH_REMATCH[1]} == "$fence" ]] && fence=; }
            continue
        fi
        [[ -n $fence ]] && continue
        while [[ $line =~ \`+[^\`]*\`+ ]]; do
            line=${line/"${BASH_REMATCH[0]}"/}
        done
        if [[ $line =~ ^\ {0,3}\[[^]]+\]:\ *\<?([^\ \>]+) ]]; then
            check_link "$file" "$n" "${BASH_REMATCH[1]}"
            continue
        fi
        while [[ $line =~ \]\(\ *\<?([^\)\ \>]*)\>?(\ +\"[^\"]*\")?\ *\) ]]; do
            match=${BASH_REMATCH[0]} link=${BASH_REMATCH[1]}
            line=${line/"$match"/}
            check_link "$file" "$n" "$link"
        done
    done <"$file"
done

if [ $broken -gt 0 ]; then
    echo "links: $broken broken link(s) in the Markdown files above"
    exit 1
fi
echo "links: every relative link in ${#markdown[@]} Markdown file(s) resolves"
