#!/usr/bin/env bash
# A won level is kept whatever ends the game on its result screen: level 1 won from a fresh folder,
# then the game closed on the result screen (the script ends there), or killed with SIGKILL the moment
# the win's save is on disk. The next start must open level 2.
# Usage: tests/e2e/close-on-result.sh path/to/waymark
set -uo pipefail
waymark=$1
work=$(mktemp -d -t waymark-result-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

script() {  # the route of level 1, then a wait of the given seconds on the result screen
    echo '{"steps": [{"at": 0.5, "stroke": {"through": [{"object": "BlueCar"}, {"spot": "blue"}]}},'
    echo " {\"after\": $1, \"wait\": true}]}"
}

next_level() {  # the level the next start opens in the folder, as its label shows it
    "$waymark" --headless --data-dir "$1" --seconds 0.5 --dump "$1/next.json" >/dev/null 2>&1
    jq -r '.visible.texts[] | select(.object == "LevelNumber") | .text' "$1/next.json" 2>/dev/null
}

check() {  # how, the level the next start opened
    if [ "$2" = "2" ]; then
        echo "ok   $1: the next start opens level 2"
    else
        echo "FAIL $1: the next start opens level '$2', not 2"; failures=$((failures + 1))
    fi
}

# Closed on the result screen: the run ends 3 s after the win, nothing pressed.
dir="$work/closed"
mkdir -p "$dir"
script 3 >"$work/closed.json"
"$waymark" --headless --ads off --data-dir "$dir" --script "$work/closed.json" --dump "$work/closed-dump.json" \
    >"$work/closed.txt" 2>&1
if ! jq -e '.rewards.screens | index("GameCompletePanel")' "$work/closed-dump.json" >/dev/null 2>&1; then
    echo "FAIL closed: the result screen was not up when the game ended"; failures=$((failures + 1))
fi
check closed "$(next_level "$dir")"

# Killed: SIGKILL as soon as the save file holds the win's coins.
dir="$work/killed"
mkdir -p "$dir"
script 600 >"$work/killed.json"
"$waymark" --headless --ads off --data-dir "$dir" --script "$work/killed.json" >"$work/killed.txt" 2>&1 &
pid=$!
won=no
for _ in $(seq 1 600); do
    coins=$(jq -r '.UserCoins' "$dir/SaveFile.json" 2>/dev/null)
    if [ -n "$coins" ] && [ "$coins" != "0" ] && [ "$coins" != "null" ]; then
        kill -9 "$pid"; won=yes; break
    fi
    sleep 0.01
done
wait "$pid" 2>/dev/null
if [ $won = no ]; then
    echo "FAIL killed: the win's coins never reached the save file"; failures=$((failures + 1))
else
    check killed "$(next_level "$dir")"
fi
[ $failures -eq 0 ]
