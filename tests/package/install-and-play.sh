#!/usr/bin/env bash
# The Debian package as a player gets it. lintian checks it (no error, and no warning but those that
# packaging/lintian-overrides names with a reason); then plain `apt-get install ./waymark_*.deb` installs
# it into a fresh minimal Debian root, which must pull in everything the window needs; the installed
# game, started there, opens a real window (on an Xvfb display of this machine whose socket the root
# sees), takes a screenshot of level 1 that must not be blank, reads its data beside it and wins levels
# 1 to 3, and with --lang ru shows its texts in Russian from the installed catalogue; started as the
# desktop menu starts it where no window can open, it says so and fails; and
# `apt-get purge` leaves no file of it behind (the player's own data folder is the player's, and kept).
# A root installed without the recommended packages must open the window too: the recommendations
# bring Mesa by another road.
#
# The root comes from debootstrap (minbase) with the Debian mirror this machine's apt is configured
# with, once: it is kept as a tarball in build/package-root/cache, and each run unpacks a fresh copy.
# The packages apt downloads are kept there too, so a second run downloads only what changed.
#   tests/package/install-and-play.sh build/release/waymark_VERSION_ARCH.deb
# WAYMARK_PACKAGE_ROOT names another folder than build/package-root. Needs root (debootstrap, chroot,
# mounts), and on this machine debootstrap, lintian, Xvfb, desktop-file-utils and appstream (./run
# package-test installs them).
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(realpath -m "${WAYMARK_PACKAGE_ROOT:-build/package-root}")
cache="$work/cache"
root="$work/root"
mkdir -p "$cache/archives/partial"

fail() {
    echo "FAIL $*"
    exit 1
}
[ "$(id -u)" -eq 0 ] || fail "the test makes a Debian root and mounts into it: run it as root"

# --- lintian ---------------------------------------------------------------------------------------
if ! lintian --fail-on error,warning "$deb" >"$work/lintian.txt" 2>&1; then
    cat "$work/lintian.txt"
    fail "lintian reports errors or warnings that packaging/lintian-overrides does not name"
fi
echo "ok   lintian: no error, no warning but those overridden with a reason"

# --- the root --------------------------------------------------------------------------------------
# The first Debian mirror apt is configured with for this system's release (deb822 .sources files, then
# one-line sources.list entries).
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:?}")
mirror_of() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v suite="$suite" '
            function take() {
                if (!found && uri != "" && (" " types " ") ~ / deb / && (" " suites " ") ~ (" " suite " ")) {
                    print uri; found = 1
                }
                types = suites = uri = ""
            }
            /^[[:space:]]*#/ { next }
            /^[[:space:]]*$/ { take(); next }
            /^Types:/ { types = $0; sub(/^Types:[[:space:]]*/, "", types) }
            /^URIs:/ { uri = $2 }
            /^Suites:/ { suites = $0; sub(/^Suites:[[:space:]]*/, "", suites) }
            END { take() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -e 's/\[[^]]*\]//' "$f" | awk -v suite="$suite" '$1 == "deb" && $3 == suite { print $2 }'
    done
}
mirror=$(mirror_of | head -1)
[ -n "$mirror" ] || fail "no Debian mirror for $suite in /etc/apt/sources.list*"
tarball="$cache/$suite-minbase.tar.gz"

# Nothing is deleted under a folder while something is still mounted there.
mounted_under() { awk -v d="$1" '$2 == d || index($2, d "/") == 1' /proc/mounts | grep -q .; }
unmount_root() {
    local m
    for m in $(awk -v d="$root" 'index($2, d "/") == 1 { print $2 }' /proc/mounts | sort -r); do
        umount "$m" 2>/dev/null || umount -l "$m"
    done
}
remove_root() {
    unmount_root
    if mounted_under "$root"; then
        echo "FAIL something is still mounted under $root: it is left as it is"
        return 1
    fi
    rm -rf "$root"
}
xvfb_pid=""
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    remove_root || true
}
trap cleanup EXIT

if [ ! -f "$tarball" ]; then
    echo "..   making a minimal $suite root from $mirror (once; kept in $tarball)"
    remove_root
    started=$SECONDS
    debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
        tail -20 "$work/debootstrap.log"; fail "debootstrap could not make the root"; }
    # Kept without the package lists: each run reads the mirror's current ones.
    rm -rf "$root/var/lib/apt/lists/"* "$root/var/cache/apt/archives/"*.deb
    tar -C "$root" --numeric-owner -czf "$tarball.part" . && mv "$tarball.part" "$tarball"
    echo "..   root made in $((SECONDS - started)) s"
fi
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8 "$@"; }
# A fresh copy of the root, with /proc, /dev, the kept downloads and this machine's name servers.
fresh_root() {
    remove_root
    mkdir -p "$root"
    tar -C "$root" --numeric-owner -xpzf "$tarball"
    mount -t proc proc "$root/proc"
    mount --bind /dev "$root/dev"
    mount --bind "$cache/archives" "$root/var/cache/apt/archives"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    chown -R "$(in_root id -u _apt 2>/dev/null || echo 0)" "$cache/archives/partial"
    in_root apt-get update -qq >"$work/apt-update.log" 2>&1 || { cat "$work/apt-update.log"; fail "apt-get update"; }
    in_root useradd --create-home player
    uid=$(in_root id -u player)
    mkdir -p "$root/run/user/$uid" "$root/tmp/.X11-unix"
    in_root chown player:player "/run/user/$uid"
    chmod 700 "$root/run/user/$uid"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"
}
as_player() { chroot --userspec=player:player "$root" /usr/bin/env -i HOME=/home/player USER=player \
    PATH=/usr/local/bin:/usr/bin:/bin:/usr/games LANG=C.UTF-8 XDG_RUNTIME_DIR="/run/user/$uid" "$@"; }

# apt-get install ./waymark_*.deb, with the given options; `pulled` lists the packages it brought.
install_deb() {
    cp "$deb" "$root/tmp/"
    local before
    before=$(in_root dpkg-query -W -f='${Package}\n' | sort)
    if ! in_root apt-get install -y "$@" "/tmp/$(basename "$deb")" >"$work/apt-install.log" 2>&1; then
        tail -30 "$work/apt-install.log"
        fail "apt-get install $* of the package failed in a fresh $suite root"
    fi
    pulled=$(comm -13 <(echo "$before") <(in_root dpkg-query -W -f='${Package}\n' | sort))
}

# The installed game in a real window on level 1: the picture must show the level, not a blank.
play_level_1() {  # the picture's name in build/package-root
    local shot=/home/player/level1.png out colours
    if ! out=$(as_player DISPLAY=":$display" timeout 120 waymark --data-dir /home/player/shot --level 1 \
        --screenshot "$shot" --frames 60 2>&1); then
        fail "the installed game could not open a window and take a screenshot: $out"
    fi
    cp "$root$shot" "$work/$1"
    colours=$(python3 "$here/png-colours.py" "$work/$1")
    [ "$colours" -ge 500 ] || fail "the screenshot of level 1 is nearly blank ($colours colours): $work/$1"
    window="level 1 drawn with $colours colours ($(grep -o 'window: .*' <<<"$out" | head -1))"
}

# A display of this machine; each root sees its socket.
rm -f "$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.1; done
display=$(tr -dc 0-9 <"$work/display")
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

# --- what the package depends on opens the window -------------------------------------------------
# What apt-get also installs as recommended pulls in Mesa on its own (xdg-utils recommends x11-utils,
# which needs libGL): only a root without the recommendations shows that the package's dependencies
# bring all the window needs.
fresh_root
install_deb --no-install-recommends
play_level_1 level1-depends-only.png
echo "ok   its dependencies alone ($(wc -l <<<"$pulled") packages, no recommendation): $window"

# --- apt-get install ./waymark_*.deb ---------------------------------------------------------------
fresh_root
install_deb
# Links go to the desktop's opener, which the package recommends.
[ -x "$root/usr/bin/xdg-open" ] || fail "apt-get install did not bring xdg-open, which opens the game's links"
echo "ok   apt-get install ./$(basename "$deb") in a fresh $suite root: $(wc -l <<<"$pulled") packages," \
    "xdg-open among them"

in_root dpkg-query -L waymark | sort >"$work/files.txt"
app=io.waymark.Waymark
for f in /usr/games/waymark /usr/share/man/man6/waymark.6.gz /usr/share/doc/waymark/copyright \
    /usr/share/doc/waymark/changelog.Debian.gz /usr/share/icons/hicolor/256x256/apps/$app.png; do
    grep -qx "$f" "$work/files.txt" || fail "the package has no $f"
done
desktop-file-validate "$root/usr/share/applications/$app.desktop"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app.metainfo.xml" >/dev/null
echo "ok   the game in /usr/games, its manual page, copyright and changelog; desktop entry and metainfo validate"
for f in "$here"/../../data/lang/*.json; do
    grep -qx "/usr/share/waymark/lang/$(basename "$f")" "$work/files.txt" || fail "the package has no lang/$(basename "$f")"
done
echo "ok   the text catalogue of every language: $(cd "$here/../../data/lang" && echo *.json)"

# --- played in the root, as a player ---------------------------------------------------------------
save=/home/player/check
levels="$root/usr/share/waymark/levels"
cp "$levels/01.json" "$work/01.json.good"
echo '{"name": ' >"$levels/01.json"
if out=$(as_player waymark --headless --data-dir "$save" --autoplay 1 2>&1); then
    fail "the installed game did not read the installed levels: $out"
fi
grep -q "01.json" <<<"$out" || fail "the refusal does not name the level: $out"
cp "$work/01.json.good" "$levels/01.json"
out=$(as_player waymark --headless --data-dir "$save" --autoplay 1-3 2>&1)
[ "$(grep -c '  won ' <<<"$out")" -eq 3 ] || fail "levels 1 to 3 were not all won: $out"
echo "ok   the installed game reads the levels beside it, and wins levels 1 to 3 headless"
# In Russian, on a first start: the first screen's texts come from the installed catalogue, in Cyrillic.
as_player waymark --headless --data-dir /home/player/russian --lang ru --seconds 2 --dump /home/player/ru.json >/dev/null 2>&1 ||
    fail "the installed game with --lang ru headless did not end 0"
russian=$(PYTHONIOENCODING=utf-8 python3 - "$root/home/player/ru.json" <<'PY'
import json, re, sys
texts = [t["text"] for t in json.load(open(sys.argv[1], encoding="utf-8"))["visible"]["texts"]]
cyrillic = [t for t in texts if re.search("[\u0400-\u04ff]", t)]
print(" | ".join(cyrillic) if len(cyrillic) >= 2 and not any("??" in t for t in texts) else "")
PY
)
[ -n "$russian" ] || fail "with --lang ru the screen does not read in Russian: $root/home/player/ru.json"
echo "ok   --lang ru headless: the screen reads $russian"

# Started as the desktop entry starts it, with no display at all: it says so, and fails.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/$app.desktop")
read -ra exec_words <<<"$exec_line"
if out=$(as_player "${exec_words[@]}" 2>&1); then fail "'$exec_line' with no window ended 0: $out"; fi
grep -q "no window can be opened here" <<<"$out" || fail "'$exec_line' with no window did not say so: $out"
echo "ok   '$exec_line' where no window can open says so and exits non-zero"

play_level_1 level1.png
echo "ok   a real window in the root: $window; the picture is $work/level1.png"
kill "$xvfb_pid" 2>/dev/null || true
wait "$xvfb_pid" 2>/dev/null || true
xvfb_pid=""
umount "$root/tmp/.X11-unix"

# --- apt-get purge ---------------------------------------------------------------------------------
in_root apt-get purge -y waymark >"$work/apt-purge.log" 2>&1 || { cat "$work/apt-purge.log"; fail "apt-get purge"; }
left=""
while read -r f; do
    [ -e "$root$f" ] || [ -L "$root$f" ] || continue
    # A folder that another installed package also uses stays, as it should.
    [ -d "$root$f" ] && [ ! -L "$root$f" ] && in_root dpkg-query -S "$f" >/dev/null 2>&1 && continue
    left+=" $f"
done <"$work/files.txt"
[ -z "$left" ] || fail "apt-get purge left files of the package:$left"
# Nor anything the game made outside the player's home (whose data folder is the player's to keep).
stray=$(find "$root" -xdev \( -path "$root/home" -o -path "$root/proc" -o -path "$root/dev" -o -path "$root/tmp" \
    -o -path "$root/var/lib/dpkg" -o -path "$root/var/cache/apt" -o -path "$root/var/log" \) -prune \
    -o -iname '*waymark*' -print)
[ -z "$stray" ] || fail "after apt-get purge these are left: $stray"
echo "ok   apt-get purge leaves none of the package's $(wc -l <"$work/files.txt") paths, nor any other" \
    "waymark file (the player's data folder in /home/player is the player's and is kept)"
