#!/usr/bin/env bash
# A rewarded video watched headless, end to end: the script asks the ad façade for the video that pays
# five times the coins (reward 5); the stand-in Nimbo network shows it, the viewer watches to the end,
# and the reward is logged exactly once. A second video skipped by its viewer pays nothing more.
# Usage: tests/e2e/rewarded-video.sh path/to/waymark
set -uo pipefail
waymark=$1
work=$(mktemp -d -t waymark-video-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL $*"; failures=$((failures + 1)); }

cat >"$work/video.json" <<'JSON'
{"steps": [{"at": 1.0, "ad": {"video": 5}}, {"after": 8.0, "wait": true}]}
JSON
"$waymark" --headless --data-dir "$work/save" --ads fill=1,fail=0,skip=0,seed=4 --script "$work/video.json" \
    --dump "$work/dump.json" >"$work/out.txt" 2>&1
status=$?
[ "$status" -eq 0 ] || fail "watched: status $status"
grep -qx "Test ad: Nimbo rewarded video shown for 5.0 s" "$work/out.txt" || fail "watched: no test card shown"
grep -qx "Test ad: Nimbo rewarded video watched to the end" "$work/out.txt" || fail "watched: not watched to the end"
paid=$(grep -cx "Reward 5 paid: gameHander.Instance().CompleteMethodmakecoinsfivetime()" "$work/out.txt")
[ "$paid" -eq 1 ] || fail "watched: reward 5 logged $paid times, not once"
paidInDump=$(tr -d ' \n' <"$work/dump.json" | grep -o '"rewardsPaid":\[[0-9,]*\]')
[ "$paidInDump" = '"rewardsPaid":[0,0,0,0,0,1]' ] || fail "watched: the dump counts $paidInDump, not one reward 5"

# Every viewer gives up: the card closes early and nothing is paid.
"$waymark" --headless --data-dir "$work/skip" --ads fill=1,fail=0,skip=1,seed=4 --script "$work/video.json" \
    >"$work/skip.txt" 2>&1 || fail "skipped: status $?"
grep -q "^Test ad: Nimbo rewarded video closed after " "$work/skip.txt" || fail "skipped: the card did not close early"
if grep -q "^Reward " "$work/skip.txt"; then fail "skipped: a reward was paid"; fi

if [ "$failures" -gt 0 ]; then
    echo "--- watched run"; cat "$work/out.txt"
    exit 1
fi
echo "rewarded video: shown, watched, paid once; skipped, paid nothing"
