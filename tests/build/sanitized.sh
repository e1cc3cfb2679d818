#!/usr/bin/env bash
# make check's build is sanitized: faults planted where only a sanitizer sees them
# are each reported, and the program and the test programs carry the runtimes of
# both AddressSanitizer and UndefinedBehaviorSanitizer.
#   sanitized.sh <planted_fault> <binary>...
set -uo pipefail
planted=$1
shift
failed=0
# fault | what its sanitizer reports
for row in 'heap|AddressSanitizer: heap-buffer-overflow' 'float|runtime error: .* is outside the range' \
    'shift|runtime error: shift exponent'; do
    fault=${row%%|*} report=${row#*|}
    said=$("$planted" "$fault" 2>&1)
    status=$?
    if [ $status -ne 0 ] && grep -q "$report" <<<"$said"; then
        echo "ok: the planted $fault fault is reported"
    else
        echo "NOT REPORTED: the planted $fault fault (status $status); it said:"
        echo "$said"
        failed=1
    fi
done
for binary in "$@"; do
    symbols=$( (nm "$binary" 2>/dev/null; nm -D "$binary" 2>/dev/null) | awk '{ print $NF }' | sort -u)
    for runtime in __asan_init __ubsan_handle_; do
        if grep -q "^$runtime" <<<"$symbols"; then
            echo "ok: $(basename "$binary") carries $runtime"
        else
            echo "MISSING: $(basename "$binary") carries no $runtime"
            failed=1
        fi
    done
done
exit $failed
