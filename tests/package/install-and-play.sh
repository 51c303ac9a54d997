#!/usr/bin/env bash
# The Debian package installed into a fresh folder of its own (dpkg --root: the folder holds nothing but
# the package; the libraries it needs are this machine's), then checked and played from there: the
# desktop entry and the AppStream metainfo validate, and the installed game reads its data beside it
# (a level broken in the installed copy is what it refuses) and wins levels 1 to 3.
#   tests/package/install-and-play.sh build/release/waymark_VERSION_ARCH.deb
set -euo pipefail
deb=$(realpath "$1")
root=$(mktemp -d -t waymark-root-XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
# The folder has none of the package's dependencies: dpkg is told to go on without them (it lists them).
dpkg --root="$root" --log=/dev/null --force-depends -i "$deb" >/dev/null 2>&1 || {
    echo "FAIL dpkg could not install $deb"; exit 1; }
# On this machine, apt would find every dependency (a dry run: nothing is installed).
apt-get install -s -qq "$deb" >/dev/null || { echo "FAIL apt-get cannot resolve the package's dependencies"; exit 1; }
echo "ok   installed into a folder of its own; apt-get would install it here"

app=io.waymark.Waymark
desktop-file-validate "$root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app.metainfo.xml"
test -f "$root/usr/share/icons/hicolor/256x256/apps/$app.png"
echo "ok   the desktop entry and the metainfo validate"

game="$root/usr/bin/waymark"
save=$(mktemp -d -t waymark-save-XXXXXX)
trap 'rm -rf "$root" "$save"' EXIT
levels="$root/usr/share/waymark/levels"
cp "$levels/01.json" "$save/01.json.good"
echo '{"name": ' >"$levels/01.json"
if out=$(env -u WAYMARK_DATA_ROOT "$game" --headless --data-dir "$save" --autoplay 1 2>&1); then
    echo "FAIL the installed game did not read the installed levels: $out"; exit 1
fi
grep -q "01.json" <<<"$out" || { echo "FAIL the refusal does not name the level: $out"; exit 1; }
cp "$save/01.json.good" "$levels/01.json"
echo "ok   the installed game reads the levels installed beside it"

out=$(env -u WAYMARK_DATA_ROOT "$game" --headless --data-dir "$save" --autoplay 1-3 2>&1)
[ "$(grep -c '  won ' <<<"$out")" -eq 3 ] || { echo "FAIL levels 1 to 3 were not all won: $out"; exit 1; }
echo "ok   played from $game: levels 1 to 3 won"
