#!/usr/bin/env bash
# Where the window cannot open, a game started from the desktop menu (--desktop, as the desktop entry
# starts it) says so in a message box, logs the line and exits 1; started from a terminal it says so on
# standard error and runs headless, ending 0, as it always has. The window is refused by a driver that
# offers only OpenGL ES 2.0 and OpenGL 2.1. Run under a display: xvfb-run -a tests/e2e/desktop-no-window.sh
# path/to/waymark
set -uo pipefail
waymark=$1
work=$(mktemp -d -t waymark-desktop-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL $*"
    failures=$((failures + 1))
}
old_driver=(env MESA_GLES_VERSION_OVERRIDE=2.0 MESA_GL_VERSION_OVERRIDE=2.1)

# The shown windows named Waymark (xdotool finds none that has no class, as SDL's message box has not);
# the game's own tries at a context make hidden ones, which do not count.
boxes() {
    local w
    for w in $(xwininfo -root -children 2>/dev/null | awk '/"Waymark"/ { print $1 }'); do
        xwininfo -id "$w" 2>/dev/null | grep -q "Map State: IsViewable" && echo "$w"
    done
}

# From the desktop menu: a box, closed with Return, then status 1 and the line with its reason.
"${old_driver[@]}" "$waymark" --desktop --data-dir "$work/desktop" >"$work/desktop.txt" 2>&1 &
pid=$!
box=""
for _ in $(seq 300); do
    box=$(boxes | head -1)
    [ -n "$box" ] || ! kill -0 "$pid" 2>/dev/null && break
    sleep 0.1
done
if [ -z "$box" ]; then
    fail "started from the desktop with no window possible, the game showed no message box"
    kill "$pid" 2>/dev/null
else
    geometry=$(xwininfo -id "$box" | awk '/Width:|Height:/ { printf "%s ", $2 }')
    xdotool key --window "$box" Return
fi
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { fail "the game did not end once its message box was closed"; kill -9 "$pid"; }
wait "$pid"
status=$?
out=$(cat "$work/desktop.txt")
[ $status -eq 1 ] || fail "a desktop start with no window ended with status $status, not 1: $out"
grep -q "waymark: no window can be opened here (no OpenGL ES 3.0 or OpenGL 3.3 context" <<<"$out" ||
    fail "a desktop start with no window did not log the line with its reason: $out"
grep -q "running headless" <<<"$out" && fail "a desktop start with no window ran headless: $out"
[ $failures -eq 0 ] && echo "ok   from the desktop: a message box (${geometry% }), then status 1 and the line logged"

# From a terminal: no box; the line, then a headless run that ends 0 by itself.
out=$(timeout 60 "${old_driver[@]}" "$waymark" --data-dir "$work/terminal" 2>&1)
status=$?
[ $status -eq 0 ] || fail "a terminal start with no window ended with status $status, not 0: $out"
grep -q "waymark: no window can be opened here; running headless" <<<"$out" ||
    fail "a terminal start with no window did not say it runs headless: $out"
[ $failures -eq 0 ] && echo "ok   from a terminal: no message box, the line, and a headless run ending 0"

# From the desktop with no display at all: no box can be shown, so the log alone, and status 1.
out=$(timeout 60 env -u DISPLAY -u WAYLAND_DISPLAY "$waymark" --desktop --data-dir "$work/nodisplay" 2>&1)
status=$?
[ $status -eq 1 ] || fail "a desktop start with no display ended with status $status, not 1: $out"
grep -q "waymark: no window can be opened here (no display here)" <<<"$out" ||
    fail "a desktop start with no display did not log why: $out"
[ $failures -eq 0 ] && echo "ok   from the desktop with no display: the line logged, and status 1"

[ $failures -eq 0 ]
