#!/usr/bin/env bash
# tools/run/window.sh's runs_like_a_person_sees_it, the verdict make dist-test and
# make readme-test give each program they start, on the build's own demo: as it
# is it passes, and a run that says "error", ends with another status or shows no
# window fails.
#   window_sh.sh <program> <xwin> <window-check>
set -uo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
program=$1 xwin=$2 window_check=$3
overlay=$top/data/skerrow.bmp
. "$top/tools/run/window.sh"

with_scratch_display window-sh || exit 1
elsewhere=$scratch/elsewhere
mkdir -p "$elsewhere"
export program top

# name | expected verdict (0 passes) | patience | what runs, from $elsewhere
cases=(
    'the demo as it is|0|60|cd "$top" && exec "$program"'
    'the demo, then a line saying error|1|60|cd "$top" && "$program" && echo "quorvane: error: something went wrong"'
    'the demo, ending with status 3|1|60|cd "$top" && "$program"; exit 3'
    'a program that shows no window|1|3|exit 0'
)
failed=0
for row in "${cases[@]}"; do
    IFS='|' read -r name expected wait command <<<"$row"
    verdict=0
    patience=$wait runs_like_a_person_sees_it bash -c "$command" >"$scratch/said" 2>&1 || verdict=1
    if [ "$verdict" -eq "$expected" ]; then
        echo "ok: $name: verdict $verdict"
    else
        echo "WRONG: $name: verdict $verdict, expected $expected; it said:"
        cat "$scratch/said"
        failed=1
    fi
done
exit $failed
