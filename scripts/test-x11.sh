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
# A run's output is kept in build/x11/<program>.log (<program>.<test>.log for
# a run split by test); the script fails when a run fails, when a pattern of
# its filter names no test of the program, or when its server or window
# manager cannot be started.
set -e
# The filters' patterns are split into words, never matched against files.
set -f
cd "$(dirname "$0")/../build"

# The programs and the tests of each run here: the key rules, the keyboard
# given back as a window closes, the ribbon's keys, a key held down arriving
# once, the Enter table of every
# window, the field exits of the windows with one, the popups opening beside
# their controls, the maximised windows covering the screen at every
# opening, the report windows' keys, the customer account's code left, the
# sale cancellation opening with no sale picked as its list gets the
# keyboard, the delivery district under Ctrl and Alt, the delivery amount
# and district left (Tab, Enter, another window, Alt+F4), the delivery amount refused as
# "&Confirmar" is clicked, the customer chosen in the delivery details
# written as it is chosen, their window then confirmed or closed by its close
# box, the delivery desk's courier and district lists left (a click, Tab,
# F7, another window, Escape, Alt+F4) and opened again by their own key,
# another workstation's courier or district given meanwhile kept by a list
# left as it opened, a click on the desk's order
# showing another workstation's district and the quick sale charging it,
# the start's notice (an upgrade, a new database made, another workstation
# making it waited for) and the notice of a
# printer waited for taking no keyboard from the windows after or under
# them, the order screen's
# group buttons as it opens (the window manager's size taken before any
# resize), an item's code typed, pasted or typed over and confirmed by F2 or
# a click on "Confirma" without Enter, and the size lists, the payment
# window's "Cod" and customer field left by a click staying where it was
# made, a table picked on the order screen's map (the button held down)
# leaving the tab field alone while it holds a tab closed at another
# workstation, a paste by Ctrl+V, the context menu and the middle button and
# a key typed keeping what the database holds (the desk's phone from a chat
# program among them), a click on the order screen or on the older delivery
# order (held a moment, or a tap whose press and release come together) or a
# button's Alt shortcut leaving a field refused or taken.
# One run a line: the program, its filter and, for a program whose tests are
# long (the Enter table drives every window of a family, each button on a
# database of its own), "each": every test it names runs on a display of its
# own, side by side, so that no run holds the work of a whole program.
RUNS="test_shell KeyRules.*:KeyboardHandBack.*:StorableText.AKeyAndAPasteThroughTheServerKeepWhatTheDatabaseHolds:StorableText.TheFieldsOfARegisterTheDeskAndTheOrderScreenKeepWhatTheDatabaseHolds:RibbonKeys.*:RibbonTest.TheKeyboardAloneReachesEveryButton:ServerKeys.*:UpgradeNotice.AnOlderDatabasesStartShowsItsProgressFirstAndClosesIt:UpgradeNotice.AFirstStartSaysSoWhileItMakesTheDatabase:UpgradeNotice.AFirstStartWaitingForAnotherWorkstationMakingTheDatabaseSaysSo:PrintRoutingTest.ASendThatWaitsForThePrinterShowsItUntilItEnds
test_app EnterKeys*:FieldExits*:PopupPlacement*:MaximisedWindows* each
test_reports ReportEnterKey*
test_finance CustomerAccountTest.ACodeNoCustomerHasIsRefusedEachTimeAndKeepsNoAccount:SaleCancelTest.WindowOpensWithNoSalePicked
test_delivery OldDeliveryFormTest.AButtonActsOnlyOnceTheItemsCodeLetsTheOperatorGo:TabDeliveryTest.AKeyHeldWithCtrlOrAltKeepsTheDistrictAndItsFee:TabDeliveryTest.TheAmountAndTheDistrictRunTheirExitAsTheyAreLeftOnly:TabDeliveryTest.ConfirmingNeverRecordsAnAmountBelowTheItems:TabDeliveryTest.TheCustomerChosenInTheDetailsIsTheTabsAsItIsChosen:DeskTest.LeavingTheCourierOrDistrictListAssignsItsHighlightedRowOnce:DeskMeanwhile/DeskMeanwhileTest.*:QuickSaleWindowTest.AnotherWorkstationsDistrictShowsOnAClickAndIsTheFeeTheSaleCarries:DeliveryItemsTest.WindowSizeListLeftByAClickKeepsTheCursorWhereItWasMade
test_closing FecComTest.CodeAndCustomerLeftByAClickKeepTheCursorWhereItWasMade:HeaderWaitTest.TheNoticeShowsWithinTheFirstLockWaitAndTheItemIsStoredAsTheTabIsLetGo
test_orders ClickPastExit.*:BalcaoTest.MaximisedWithItsGroupGridsRebuiltOnResize:ConfirmScreen.ACodeNotReadIsReadAsEnterReadsItThenConfirmed:ConfirmScreen.TheSizeListLeftByAClickLetsTheCursorStayWhereItWasMade:BalcaoTabs.ATabClosedElsewhereIsNotOpenedAgain"

# Bounds that only a hang reaches.
START_BOUND=60   # seconds for the server and the window manager to start
RUN_BOUND=3600   # seconds for one run (as ctest gives one test)

for tool in Xvfb openbox xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "test-x11: $tool is not installed (sh scripts/install-deps.sh)" >&2
        exit 2
    fi
done

rm -rf x11
mkdir -p x11

# The number of tests of `program` that `filter` names; fails (after
# writing why to x11/<name>.result and .log) when a pattern of the filter
# names none: a test renamed or removed would leave its pattern matching
# nothing, and the run would pass without it.
count_tests() {
    name=$1
    program=$2
    filter=$3
    listed=0
    for pattern in $(echo "$filter" | tr ':' ' '); do
        count=$(QT_QPA_PLATFORM=offscreen "./tests/$program" --gtest_list_tests --gtest_filter="$pattern" 2>/dev/null |
            grep -c '^  ' || true)
        if [ "$count" -eq 0 ]; then
            echo "the filter $pattern names no test of $program" >>"x11/$name.log"
            echo "failed (the filter $pattern names no test of $program)" >"x11/$name.result"
            return 1
        fi
        listed=$((listed + count))
    done
    echo "$listed"
}

# The full names of the tests of `program` that `filter` names.
list_tests() {
    QT_QPA_PLATFORM=offscreen "./tests/$1" --gtest_list_tests --gtest_filter="$2" 2>/dev/null |
        awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }'
}

# Runs `program` with `filter` on a display of its own; the result goes to
# x11/<name>.result, the output to x11/<name>.log.
run_on_own_display() {
    name=$1
    program=$2
    filter=$3
    log="x11/$name.log"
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
        echo "failed ($1)" >"x11/$name.result"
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
    # connections. Its keys never repeat (-r): a key xdotool holds past the
    # repeat delay, starved on a loaded machine between its press and its
    # release, arrives once, as it was sent (the test programs turn the
    # repeat off on any other server too, support::ServerKeysOnce).
    Xvfb -displayfd 3 -screen 0 1366x768x24 -nolisten tcp -r 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    wait_for_file "$work/display" "$xvfb" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    display=":$(tr -d '[:space:]' <"$work/display")"

    # openbox runs the command once it manages the screen.
    DISPLAY=$display openbox --sm-disable --startup "sh -c 'echo ready >$work/wm'" >"$work/wm.log" 2>&1 &
    wm=$!
    wait_for_file "$work/wm" "$wm" || fail "openbox did not start on $display: $(cat "$work/wm.log")"

    listed=$(count_tests "$name" "$program" "$filter") || exit 1

    began=$(date +%s)
    if DISPLAY=$display QT_QPA_PLATFORM=xcb timeout -k 30 "$RUN_BOUND" "./tests/$program" \
        --gtest_filter="$filter" --gtest_brief=1 >>"$log" 2>&1; then
        took=$(($(date +%s) - began))
        # Every test listed ran (a program ending early passes no test).
        ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\{0,1\} from .* ran\..*/\1/p' "$log" | tail -n 1)
        if [ "${ran:-0}" -ge "$listed" ]; then
            echo "passed ($ran of the $listed tests its filter names, $took s)" >"x11/$name.result"
        else
            echo "failed (${ran:-no} tests ran of the $listed its filter names)" >"x11/$name.result"
        fi
    else
        status=$?
        echo "failed ($status after $(($(date +%s) - began)) s)" >"x11/$name.result"
    fi
}

pids=""
names=""
while read -r program filter each; do
    [ -n "$program" ] || continue
    if [ ! -x "tests/$program" ]; then
        echo "failed (tests/$program is not built)" >"x11/$program.result"
        names="$names $program"
        continue
    fi
    if [ "$each" = each ]; then
        if ! (count_tests "$program" "$program" "$filter" >/dev/null); then
            names="$names $program"
            continue
        fi
        for test in $(list_tests "$program" "$filter"); do
            (run_on_own_display "$program.$test" "$program" "$test") &
            pids="$pids $!"
            names="$names $program.$test"
        done
    else
        (run_on_own_display "$program" "$program" "$filter") &
        pids="$pids $!"
        names="$names $program"
    fi
done <<EOF
$RUNS
EOF
for pid in $pids; do
    wait "$pid" || true
done

status=0
for name in $names; do
    result=$(cat "x11/$name.result" 2>/dev/null || echo "failed (no result)")
    echo "x11 $name: $result"
    if [ "${result%% *}" != passed ]; then
        grep -E '^\[  FAILED  \]|Failure$|^.*: Failure' "x11/$name.log" | head -40 || true
        status=1
    fi
done
exit "$status"
