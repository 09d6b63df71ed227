#!/bin/sh
# Installs what is missing, builds, and runs every test.
#
#   sh scripts/test.sh               every test in a process of its own (ctest),
#                                    then each test program once more, whole, in
#                                    one process: a test that leaves something
#                                    behind (a global, an open window, a pending
#                                    expectation) fails the tests after it there.
#                                    The programs run side by side; each one's
#                                    output is kept in build/whole/<program>.log.
#                                    Beside them the key tests run once more
#                                    under a real X server with a window manager
#                                    (scripts/test-x11.sh; output in build/x11/).
#   sh scripts/test.sh --ctest-only  the first step alone
set -e
cd "$(dirname "$0")/.."

whole=yes
for arg in "$@"; do
    case "$arg" in
    --whole) whole=yes ;;
    --ctest-only) whole=no ;;
    *)
        echo "usage: sh scripts/test.sh [--ctest-only]" >&2
        exit 2
        ;;
    esac
done

sh scripts/build.sh
cd build
status=0
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)" --timeout 3600 || status=$?
[ "$whole" = yes ] || exit "$status"

rm -rf whole
mkdir -p whole
# The key tests under a window system, beside the programs run whole.
(
    if sh ../scripts/test-x11.sh >whole/x11.log 2>&1; then
        echo passed >whole/x11.result
    else
        echo "failed ($?)" >whole/x11.result
    fi
) &
x11=$!
pids=""
for program in tests/test_*; do
    [ -f "$program" ] && [ -x "$program" ] || continue
    name=$(basename "$program")
    (
        if QT_QPA_PLATFORM=offscreen timeout -k 30 7200 "./$program" --gtest_brief=1 >"whole/$name.log" 2>&1; then
            echo passed >"whole/$name.result"
        else
            echo "failed ($?)" >"whole/$name.result"
        fi
    ) &
    pids="$pids $!"
done
for pid in $pids $x11; do
    wait "$pid"
done

for result in whole/*.result; do
    name=$(basename "$result" .result)
    if [ "$(cat "$result")" = passed ]; then
        echo "whole $name: passed"
    else
        echo "whole $name: $(cat "$result")"
        if [ "$name" = x11 ]; then
            tail -n 60 whole/x11.log
        else
            grep -E '^\[  FAILED  \]|Failure$|^.*: Failure' "whole/$name.log" | head -40 || true
        fi
        status=1
    fi
done
exit "$status"
