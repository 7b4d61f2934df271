#!/usr/bin/env bash
# Picking and dragging in the real window under a virtual X server, on a copy of freedoom2.wad's
# MAP01: in the vertices mode a click picks vertex 714 (drawn at 334,326 in the start view) and
# marks it in light red, a drag moves it (the title gets the unsaved mark), Ctrl+Z takes the
# drag back whole; a box in the lines mode picks the lines it holds. The WAD is never written.
set -euo pipefail
torvek=$1
out=$2
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
copywad freedoom2.wad
before=$(sha256sum <"$out/freedoom2.wad")

startxvfb 941 990

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
starteditor freedoom2.wad "1\n"
# How many pixels of the window are the picked objects' light red (#FF5555).
pickedpixels() {
    import -window "$wid" "$out/$1.png"
    convert "$out/$1.png" -format %c histogram:info:- | sed -n 's/^ *\([0-9]*\):.*#FF5555.*/\1/p' | head -n 1 | sed 's/^$/0/'
}
sleep 1
titlebecomes "TORVEK - freedoom2.wad MAP01"
press 2
titlebecomes "TORVEK - freedoom2.wad MAP01 - vertices"
point 600 440                                  # nowhere near a vertex
none=$(pickedpixels nothing-picked)
none=${none:-0}
point 334 326 && xdotool click --window "$wid" 1; sleep 0.5
point 600 440
picked=$(pickedpixels vertex-picked)
picked=${picked:-0}
[ "$picked" -gt "$none" ] || fail "the picked vertex is not drawn in light red ($none pixels before, $picked after)"

# The drag: 20 pixels right in four motions, 100 map units, snapped to the grid of 64.
point 334 326
xdotool mousedown --window "$wid" 1; sleep 0.2
for step in 1 2 3 4; do point $((334 + 5 * step)) 326; done
xdotool mouseup --window "$wid" 1; sleep 0.5
titlebecomes "TORVEK - freedoom2.wad MAP01 * - vertices"
pickedpixels vertex-dragged >/dev/null
press ctrl+z
titlebecomes "TORVEK - freedoom2.wad MAP01 - vertices"

# Shift+click adds a second vertex; Esc empties the selection again.
point 334 326 && xdotool click --window "$wid" 1; sleep 0.3
# Through the X server itself (XTEST), so that the server knows Shift is down while it clicks.
point 334 275 && xdotool keydown shift && sleep 0.2 && xdotool click 1 && sleep 0.2 && xdotool keyup shift
sleep 0.3
point 600 440
two=$(pickedpixels two-vertices-picked)
[ "${two:-0}" -gt "$picked" ] || fail "Shift+click did not add the second vertex ($picked pixels for one, ${two:-0} for two)"
press Escape
point 600 441
cleared=$(pickedpixels selection-emptied)
[ "${cleared:-0}" -le "$none" ] || fail "Esc left picked objects drawn (${cleared:-0} pixels, $none with none)"

# A box in the lines mode from an empty place east of the map over the rooms at its south-east.
press 3
titlebecomes "TORVEK - freedoom2.wad MAP01 - lines"
point 560 330
xdotool mousedown --window "$wid" 1; sleep 0.2
for step in 1 2 3 4; do point $((560 - 30 * step)) $((330 - 20 * step)); done
xdotool mouseup --window "$wid" 1; sleep 0.5
point 600 440
lines=$(pickedpixels lines-boxed)
[ "${lines:-0}" -gt "$none" ] || fail "the box picked no line"
titlebecomes "TORVEK - freedoom2.wad MAP01 - lines"

leaveeditor
[ "$(sha256sum <"$out/freedoom2.wad")" = "$before" ] || fail "picking and an undone drag wrote the WAD"
echo "selection window: a vertex picked, dragged and undone, Shift+click, Esc and a box of lines"
