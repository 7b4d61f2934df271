#!/usr/bin/env bash
# Change files loaded in a real window under a virtual X server, on a copy of freedoom1.wad:
# E1M1.tvk of the backup run (which holds no vertices) loads onto E1M1 with every line still
# drawn, and E1M2.tvk, whose lines are another level's, gives its things only.
set -euo pipefail
torvek=$1
out=$2
wad=/usr/share/games/doom/freedoom1.wad
rm -rf "$out" && mkdir -p "$out"
[ -f "$wad" ] || { echo "freedoom1.wad is not installed"; exit 1; }
cp "$wad" "$out/freedoom1.wad"
chmod u+w "$out/freedoom1.wad"

. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
startxvfb 241 290
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }

(cd "$out" && "$torvek" /b freedoom1.wad >backup.log 2>&1) || { cat "$out/backup.log"; fail "the backup run failed"; }
[ -f "$out/E1M1.tvk" ] && [ -f "$out/E1M2.tvk" ] || fail "the backup run wrote no E1M1.tvk and E1M2.tvk"

(cd "$out" && printf '1\n1\n' | "$torvek" freedoom1.wad >console.log 2>&1) &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^TORVEK - freedoom1.wad' | head -n 1)
[ -n "$wid" ] || fail "the window did not appear"
scale=$(( $(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p') / 640 ))
shot() { import -window "$wid" "$out/$1.png"; }
# The map area, below the status line, of two screenshots: the number of pixels that differ.
mapdiff() {
    for f in "$1" "$2"; do
        convert "$out/$f.png" -crop $((640 * scale))x$((459 * scale))+0+$((21 * scale)) +repage "$out/$f-map.png"
    done
    compare -metric AE "$out/$1-map.png" "$out/$2-map.png" null: 2>&1 || true
}
# Waits up to 20 s until the map area differs from (want "differs") or equals the start's.
mapbecomes() {
    for _ in $(seq 80); do
        sleep 0.25
        shot "$1"
        diff=$(mapdiff start "$1")
        if [ "$2" = differs ]; then [ "$diff" != 0 ] && return 0; else [ "$diff" = 0 ] && return 0; fi
    done
    return 1
}
load() {
    xdotool key --window "$wid" l
    sleep 0.3
    xdotool type --window "$wid" --delay 50 "$1"
    xdotool key --window "$wid" Return
}

# The start picture once the window has settled (the pointer drawn where it was moved, the
# status line written): two shots a quarter second apart that agree.
steady() {
    shot "$1"
    for _ in $(seq 80); do
        sleep 0.25
        shot "$1-next"
        [ "$(compare -metric AE "$out/$1.png" "$out/$1-next.png" null: 2>&1 || true)" = 0 ] && return 0
        mv "$out/$1-next.png" "$out/$1.png"
    done
    return 1
}
sleep 1
point 610 420
steady start || fail "the window did not settle"
lit=$(convert "$out/start.png" -threshold 10% -format '%[fx:int(mean*w*h)]' info:)
[ "$lit" -gt $((3000 * scale * scale)) ] || fail "the map is not drawn ($lit lit pixels)"

# The backup run's file of this very level: its page, then the same map, lines and all.
load e1m1
mapbecomes page differs || fail "loading e1m1 showed no confirmation page"
xdotool key --window "$wid" y
mapbecomes loaded same || fail "after loading the backup run's E1M1.tvk the map differs in $diff pixels"

# Another level's file: its page says only its things will come; they do, and E1M1's lines stay,
# so taking the load back (Ctrl+Z) gives exactly the start's map again.
load e1m2
mapbecomes page2 differs || fail "loading e1m2 showed no page"
xdotool key --window "$wid" y
sleep 1
mapbecomes thingsonly differs || fail "loading E1M2.tvk onto E1M1 did not change its things"
xdotool key --window "$wid" ctrl+z
mapbecomes undone same || fail "after Ctrl+Z of E1M2's things the map differs in $diff pixels"

leaveeditor
echo "change files in the window: the backup run's E1M1 loads with its lines, E1M2's file gives its things only"
