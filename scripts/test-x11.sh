#!/bin/sh
# Runs the key tests under a real X server with a window manager, as a person
# meets the windows: each test program on an X server of its own (Xvfb, on a
# display it picks free, so that several runs may go side by side) with
# openbox managing its windows; both started for the program and stopped
# after it. The offscreen platform gives the keyboard to a window the moment
# it is shown and never takes it back; a window manager activates windows in
# its own time, as the program meets it in use. There the tests close
# windows with Alt+F4 and click their buttons through the X server
# (xdotool), as a person does (tests/support/XServer.h).
#
#   sh scripts/test-x11.sh     the test programs built in build/ (scripts/build.sh)
#
# Each program's output is kept in build/x11/<program>.log; the script fails
# when a program fails, when a pattern of its filter names no test of it,
# or when its server or window manager cannot be started.
set -e
# The filters' patterns are split into words, never matched against files.
set -f
cd "$(dirname "$0")/../build"

# The programs and the tests of each run here: the key rules, the keyboard
# given back as a window closes, the ribbon's keys, the Enter table of every
# window, the field exits of the windows with one, the popups opening beside
# their controls, the report windows' keys, the customer account's code
# left, the delivery district under Ctrl and Alt, the delivery amount and
# district left (Tab, Enter, another window, Alt+F4).
RUNS="test_shell:KeyRules.*:KeyboardHandBack.*:RibbonKeys.*:RibbonTest.TheKeyboardAloneReachesEveryButton
test_app:EnterKeys*:FieldExits*:PopupPlacement*
test_reports:ReportEnterKey*
test_finance:CustomerAccountTest.ACodeNoCustomerHasIsRefusedEachTimeAndKeepsNoAccount
test_delivery:TabDeliveryTest.AKeyHeldWithCtrlOrAltKeepsTheDistrictAndItsFee:TabDeliveryTest.TheAmountAndTheDistrictRunTheirExitAsTheyAreLeftOnly"

# Bounds that only a hang reaches.
START_BOUND=60   # seconds for the server and the window manager to start
RUN_BOUND=3600   # seconds for one program

for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "test-x11: $tool is not installed (sh scripts/install-deps.sh)" >&2
        exit 2
    fi
done

rm -rf x11
mkdir -p x11

# Runs `program` with `filter` on a display of its own; the result goes to
# x11/<program>.result.
run_on_own_display() {
    program=$1
    filter=$2
    log="x11/$program.log"
    work=$(mktemp -d)
    xvfb=""
    wm=""
    stop() {
        for pid in $wm $xvfb; do
            kill "$pid" 2>/dev/null || true
        done
        for pid in $wm $xvfb; do
            wait "$pid" 2>/dev/null || true
        done
        rm -rf "$work"
    }
    trap stop EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM

    fail() {
        echo "$1" >>"$log"
        echo "failed ($1)" >"x11/$program.result"
        exit 1
    }
    # Waits for a file to be written, while `pid` lives, at most START_BOUND.
    wait_for_file() {
        ticks=0
        while [ ! -s "$1" ]; do
            kill -0 "$2" 2>/dev/null || return 1
            ticks=$((ticks + 1))
            [ "$ticks" -le $((START_BOUND * 10)) ] || return 1
            sleep 0.1
        done
    }

    : >"$log"
    # Xvfb picks a free display and writes its number once it takes
    # connections.
    Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    wait_for_file "$work/display" "$xvfb" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    display=":$(tr -d '[:space:]' <"$work/display")"

    # openbox runs the command once it manages the screen.
    DISPLAY=$display openbox --sm-disable --startup "sh -c 'echo ready >$work/wm'" >"$work/wm.log" 2>&1 &
    wm=$!
    wait_for_file "$work/wm" "$wm" || fail "openbox did not start on $display: $(cat "$work/wm.log")"

    # Each pattern of the filter names tests of the program: a test renamed
    # or removed would leave its pattern matching nothing, and the run
    # would pass without it.
    listed=0
    for pattern in $(echo "$filter" | tr ':' ' '); do
        count=$(QT_QPA_PLATFORM=offscreen "./tests/$program" --gtest_list_tests --gtest_filter="$pattern" 2>/dev/null |
            grep -c '^  ' || true)
        [ "$count" -gt 0 ] || fail "the filter $pattern names no test of $program"
        listed=$((listed + count))
    done

    if DISPLAY=$display QT_QPA_PLATFORM=xcb timeout -k 30 "$RUN_BOUND" "./tests/$program" \
        --gtest_filter="$filter" --gtest_brief=1 >>"$log" 2>&1; then
        # Every test listed ran (a program ending early passes no test).
        ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log" | tail -n 1)
        if [ "${ran:-0}" -ge "$listed" ]; then
            echo "passed ($ran of the $listed tests its filter names)" >"x11/$program.result"
        else
            echo "failed (${ran:-no} tests ran of the $listed its filter names)" >"x11/$program.result"
        fi
    else
        echo "failed ($?)" >"x11/$program.result"
    fi
}

pids=""
for run in $RUNS; do
    program=${run%%:*}
    filter=${run#*:}
    if [ ! -x "tests/$program" ]; then
        echo "failed (tests/$program is not built)" >"x11/$program.result"
        continue
    fi
    (run_on_own_display "$program" "$filter") &
    pids="$pids $!"
done
for pid in $pids; do
    wait "$pid" || true
done

status=0
for run in $RUNS; do
    program=${run%%:*}
    result=$(cat "x11/$program.result" 2>/dev/null || echo "failed (no result)")
    if [ "${result%% *}" = passed ]; then
        echo "x11 $program: $result"
    else
        echo "x11 $program: $result"
        grep -E '^\[  FAILED  \]|Failure$|^.*: Failure' "x11/$program.log" | head -40 || true
        status=1
    fi
done
exit "$status"
