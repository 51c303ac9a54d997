#!/usr/bin/env bash
# The game in a window, ended from outside while it plays and saves: the window destroyed
# (xdotool windowclose), the display connection cut (xdotool windowkill) and SIGTERM. Each must
# end with status 0, leave a save file that the next start loads as it is, and leave no temporary
# file behind. Run under a display: xvfb-run -a tests/e2e/close-window.sh path/to/waymark
set -uo pipefail
waymark=$1
work=$(mktemp -d -t waymark-close-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

check() {  # how, then the command that ends the game given its pid and window
    local how=$1 end=$2 dir="$work/$1"
    mkdir -p "$dir"
    "$waymark" --data-dir "$dir" --level 3 >"$dir/out.txt" 2>&1 &
    local pid=$! window
    window=$(timeout 10 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Waymark$' 2>/dev/null | head -1)
    sleep 1
    if [ -z "$window" ]; then
        echo "FAIL $how: no window appeared"; cat "$dir/out.txt"; failures=$((failures + 1)); kill "$pid"; return
    fi
    eval "$end"
    local waited=0
    # A loaded machine (a sanitizer build drawing in software beside other tests) can take seconds to
    # notice; a game that does not end at all is caught all the same.
    while kill -0 "$pid" 2>/dev/null && [ $waited -lt 300 ]; do sleep 0.1; waited=$((waited + 1)); done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL $how: still running 30 s later"; kill -9 "$pid"; failures=$((failures + 1)); return
    fi
    wait "$pid"
    local status=$?
    local next
    next=$("$waymark" --headless --data-dir "$dir" --seconds 0.1 2>&1)
    local leftovers
    leftovers=$(find "$dir" -name '*.tmp.*')
    if [ $status -ne 0 ]; then
        echo "FAIL $how: status $status"; grep -v ALSA "$dir/out.txt" | tail -5; failures=$((failures + 1))
    elif ! grep -q "Loading Game : Successful" <<<"$next" || grep -q "Changes Detected" <<<"$next"; then
        echo "FAIL $how: the next start did not load the save as it was"; echo "$next"; failures=$((failures + 1))
    elif [ -n "$leftovers" ]; then
        echo "FAIL $how: temporary files left: $leftovers"; failures=$((failures + 1))
    else
        echo "ok   $how: status 0, the save loads, nothing left behind"
    fi
}

check windowclose 'xdotool windowclose "$window"'
check windowkill 'xdotool windowkill "$window"'
check sigterm 'kill -TERM "$pid"'
[ $failures -eq 0 ]
