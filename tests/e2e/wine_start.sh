#!/usr/bin/env bash
# wine_start.sh WINE_RUN PROGRAM.exe: cmake/toolchains/wine-run.sh tells a
# program that wine could not start from a program that ran and failed, starts
# only the first kind once more, and keeps wine's word on it in the log.
# The failed start is real: wine runs the program with its DLLs out of reach
# (WINEPATH emptied) for the starts the table says, through a wine64 of the
# test's that hands everything else to the real one.
set -euo pipefail
wine_run=$1 program=$2
real=$(command -v wine64 || echo /usr/lib/wine/wine64)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/wine-start.XXXXXX")
failed=0
trap '[ "$failed" -eq 0 ] && rm -rf "$scratch" || echo "wine_start: kept $scratch"' EXIT

mkdir "$scratch/bin"
ln -s "$(dirname "$real")/wineserver" "$scratch/bin/wineserver"
cat >"$scratch/bin/wine64" <<WRAP
#!/usr/bin/env bash
# Counts the starts of anything but wine's own boot; empties WINEPATH for the
# starts listed in \$BREAK_STARTS.
if [ "\${1:-}" != wineboot ]; then
    n=\$(( \$(cat "$scratch/starts" 2>/dev/null || echo 0) + 1 ))
    echo "\$n" >"$scratch/starts"
    case " \$BREAK_STARTS " in *" \$n "*) export WINEPATH= ;; esac
fi
exec "$real" "\$@"
WRAP
chmod +x "$scratch/bin/wine64"

# name | broken starts | what to run | its status | starts | what the log must hold | what it must not
cases=(
    "a program that passes is started once||$program --gtest_filter=TurnCube.ReportsARebuild|0|1|PASSED|did not start"
    "a program that ran and failed is not started again||cmd /c echo ran& exit 3|3|1|ran|did not start"
    "a start that failed once is started again, and says so|1|$program --gtest_filter=TurnCube.ReportsARebuild|0|2|starting it once more|giving up"
    "a start that keeps failing ends with wine's own status|1 2|$program --gtest_filter=TurnCube.ReportsARebuild|53|2|status c0000135|PASSED"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name broken command want starts must mustnt <<<"$row"
    rm -f "$scratch/starts"
    status=0
    # shellcheck disable=SC2086 # the command's words
    out=$(WINE=$scratch/bin/wine64 BREAK_STARTS=$broken "$wine_run" $command 2>&1) || status=$?
    got=$(cat "$scratch/starts")
    problem=
    [ "$status" = "$want" ] || problem="status $status, not $want"
    [ "$got" = "$starts" ] || problem="$problem; started $got times, not $starts"
    grep -q -- "$must" <<<"$out" || problem="$problem; no '$must' in the log"
    if grep -q -- "$mustnt" <<<"$out"; then problem="$problem; '$mustnt' in the log"; fi
    if [ -n "$problem" ]; then
        failed=1
        printf 'FAILED: %s: %s\n--- its log:\n%s\n---\n' "$name" "${problem#; }" "$out"
    else
        echo "ok: $name"
    fi
done
exit "$failed"
