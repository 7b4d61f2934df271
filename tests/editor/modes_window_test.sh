#!/usr/bin/env bash
# The editing modes in a real window under a virtual X server, on a copy of freedoom2.wad MAP01,
# in the 16-colour screen and in the 256-colour one (/s): Tab, Shift+Tab and the digits change
# the mode the title names; the things mode's map has no grid, the vertices mode's has one in
# dark grey under the map, which '[' makes finer and 'h' hides.
set -euo pipefail
torvek=$1
out=$2
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
shot() { import -window "$wid" "$out/$1.png"; }
# The number of the grid's dark grey pixels on screenshot $1.
grey() {
    convert "$out/$1.png" -format %c histogram:info:- |
        awk '/#555555/ { gsub(":", "", $1); n += $1 } END { print n + 0 }'
}
# Takes screenshots until two in a row are the same: the last key has been drawn.
settled() {
    local previous="" i
    for i in $(seq 40); do
        sleep 0.25
        shot "$1-$i"
        if [ -n "$previous" ] &&
            [ "$(compare -metric AE "$out/$previous.png" "$out/$1-$i.png" null: 2>&1 || true)" = 0 ]; then
            cp "$out/$1-$i.png" "$out/$1.png"
            return 0
        fi
        previous="$1-$i"
    done
    return 1
}
key() { xdotool key --window "$wid" "$1"; }

run() {
    local switch=$1 name=$2
    out=$root/$name
    copywad freedoom2.wad
    if [ -n "$switch" ]; then
        (cd "$out" && printf '1\n' | ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
            "$torvek" "$switch" freedoom2.wad >console.log 2>&1) &
        pid=$!
        wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^TORVEK - freedoom2.wad" | head -n 1 || true)
        [ -n "$wid" ] || fail "the window did not appear"
        scale=$(($(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p') / 640))
    else
        starteditor freedoom2.wad "1\n"
    fi
    local base="TORVEK - freedoom2.wad MAP01"
    titlebecomes "$base"
    # The pointer off the map's middle, in a corner, so no description covers much.
    xdotool mousemove --window "$wid" $((600 * scale)) $((470 * scale))
    settled things || fail "the map did not settle"
    local thingsgrey
    thingsgrey=$(grey things)

    key Tab
    titlebecomes "$base - vertices"
    settled vertices || fail "the vertices mode's map did not settle"
    local vertexgrey
    vertexgrey=$(grey vertices)
    # Step 64 at 5 units a pixel: a line every 12.8 pixels, some 50 columns and 37 rows across
    # the screen, each hundreds of pixels long, most of them not under the map.
    [ "$vertexgrey" -gt $((thingsgrey + 20000 * scale * scale)) ] ||
        fail "no grid in the vertices mode: $vertexgrey grey pixels against $thingsgrey in the things mode"

    key bracketleft
    settled finer || fail "the finer grid did not settle"
    local finergrey
    finergrey=$(grey finer)
    [ "$finergrey" -gt $((vertexgrey * 3 / 2)) ] ||
        fail "'[' did not make the grid finer: $finergrey grey pixels against $vertexgrey"

    key h
    settled hidden || fail "the hidden grid did not settle"
    [ "$(grey hidden)" -le $((thingsgrey + 100 * scale * scale)) ] || fail "'h' did not hide the grid"

    key Tab
    titlebecomes "$base - lines"
    key shift+Tab
    titlebecomes "$base - vertices"
    key 4
    titlebecomes "$base - sectors"
    key shift+Tab
    titlebecomes "$base - lines"
    key 1
    titlebecomes "$base"
    settled back || fail "the things mode's map did not settle"
    # Below the status line, which now says "Things mode".
    local map="$((640 * scale))x$((459 * scale))+0+$((21 * scale))"
    convert "$out/things.png" -crop "$map" +repage "$out/things-map.png"
    convert "$out/back.png" -crop "$map" +repage "$out/back-map.png"
    [ "$(compare -metric AE "$out/things-map.png" "$out/back-map.png" null: 2>&1 || true)" = 0 ] ||
        fail "the things mode's map is not as it was before the modes were switched"
    leaveeditor
}

root=$out
rm -rf "$root" && mkdir -p "$root"
startxvfb 491 540
run "" sixteen
run /s vga256
echo "modes: the title names each mode, the grid shows under the vertices mode's map in 16 and 256 colours"
