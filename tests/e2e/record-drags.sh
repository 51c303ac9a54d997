#!/usr/bin/env bash
# A player's session in a window, played by a real X client: the game starts with --record, xdotool
# drags the mouse along each route given (window pixels, one "x y" a line, a blank line between
# routes), waits for the cars, and closes the window as a player would. Run under a display:
#   xvfb-run -a tests/e2e/record-drags.sh WAYMARK DATA_DIR LEVEL RECORD DUMP ROUTES SETTLE_SECONDS TRACE
set -uo pipefail
waymark=$1 data=$2 level=$3 record=$4 dump=$5 routes=$6 settle=$7 trace=$8

"$waymark" --data-dir "$data" --level "$level" --record "$record" --dump "$dump" --trace "$trace" \
    >"$record.log" 2>&1 &
pid=$!
window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Waymark$' 2>/dev/null | head -1)
if [ -z "$window" ]; then
    echo "no window appeared"; cat "$record.log"; kill "$pid" 2>/dev/null; exit 1
fi
geometry=$(xdotool getwindowgeometry --shell "$window" | grep -E '^(WIDTH|HEIGHT)=' | tr '\n' ' ')
echo "window $geometry"
# The play scene is up once the new player's save is made (fresh folder); then a frame more.
waited=0
until grep -q "New Save Game File Created" "$record.log" 2>/dev/null || [ $waited -ge 600 ]; do
    sleep 0.1; waited=$((waited + 1))
done
sleep 1

pressed=0
while IFS= read -r line || [ -n "$line" ]; do
    if [ -z "$line" ]; then
        if [ $pressed -eq 1 ]; then sleep 0.2; xdotool mouseup 1; pressed=0; sleep 0.8; fi
        continue
    fi
    # shellcheck disable=SC2086
    xdotool mousemove --window "$window" $line
    # A frame or more between events, as a finger gives them: the press apart from the move after it.
    if [ $pressed -eq 0 ]; then sleep 0.3; xdotool mousedown 1; pressed=1; sleep 0.3; fi
    sleep 0.08
done <"$routes"
[ $pressed -eq 1 ] && xdotool mouseup 1
sleep "$settle"
xdotool windowclose "$window"
waited=0
while kill -0 "$pid" 2>/dev/null && [ $waited -lt 600 ]; do sleep 0.1; waited=$((waited + 1)); done
if kill -0 "$pid" 2>/dev/null; then echo "the game did not end"; kill -9 "$pid"; exit 1; fi
wait "$pid"
status=$?
[ $status -eq 0 ] || { echo "status $status"; tail -5 "$record.log"; }
exit $status
