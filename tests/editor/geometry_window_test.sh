#!/usr/bin/env bash
# Geometry edits in the real window under a virtual X server, on a copy of freedoom2.wad's MAP01,
# as a new user makes them: a vertex dragged in the vertices mode, a line split in the lines mode,
# two sectors joined in the sectors mode, a vertex deleted, and 'S', which gives the level nodes
# by zdbsp. The saved level holds the changes and both engines play it; Ctrl+Z back to the start
# and 'S' gives back the original's records; Ctrl+Y and 'S' again, and the next start shows the
# change.
set -euo pipefail
torvek=$1
out=$2
facts=$3
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
. "$(dirname "$0")/../support/engine_play.sh"
command -v zdbsp >/dev/null || { echo "zdbsp is not installed: skipped"; exit 77; }
copywad freedoom2.wad
cp "$out/freedoom2.wad" "$out/original.wad"

startxvfb 991 1040

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
click() { point "$1" "$2"; xdotool click --window "$wid" 1; sleep 0.3; }
# Shift sent to the window alone is not seen with the click: it goes through the X server's own input.
shiftclick() {
    point "$1" "$2"
    xdotool keydown shift && sleep 0.2 && xdotool click 1 && sleep 0.2 && xdotool keyup shift
    sleep 0.3
}
# A left drag from one pixel to another in four steps.
drag() {
    point "$1" "$2"
    xdotool mousedown --window "$wid" 1; sleep 0.2
    for step in 1 2 3 4; do point $(($1 + ($3 - $1) * step / 4)) $(($2 + ($4 - $2) * step / 4)); done
    xdotool mouseup --window "$wid" 1; sleep 0.3
}
shot() { import -window "$wid" "$out/$1.png"; }
# The number of pixels of the map area (below the status line) that differ between two shots.
mapdiff() { compare -metric AE <(convert "$out/$1.png" -crop "x$((460 * scale))+0+$((20 * scale))" png:-) \
    <(convert "$out/$2.png" -crop "x$((460 * scale))+0+$((20 * scale))" png:-) null: 2>&1 || true; }
fact() { "$facts" "$out/freedoom2.wad" MAP01 "$@" | sed -n 's/^level_facts: //p'; }
saved() {
    titlebecomes "TORVEK - freedoom2.wad MAP01 - $1"
    [ ! -e "$out/freedoom2.wad-journal" ] || fail "a journal is left after the save"
}

starteditor freedoom2.wad "1\n"
sleep 1
titlebecomes "TORVEK - freedoom2.wad MAP01"
shot original

press 2
titlebecomes "TORVEK - freedoom2.wad MAP01 - vertices"
drag 142 402 129 402                  # vertex (384, -1408) to (320, -1408) on the grid of 64
titlebecomes "TORVEK - freedoom2.wad MAP01 * - vertices"
press 3
click 370 188 && press x             # the wall from (1376, -336) to (1664, -336) split at its middle
press 4
click 349 153 && shiftclick 358 153  # the sectors on either side of the wall at x = 1440
press j
press 2
click 155 300 && press Delete        # vertex (448, -896), where two walls meet: they become one
press s
saved vertices
[ "$(fact vertex 384 -1408 320 -1408 1520 -336 448 -896)" = "$(printf '%s\n' '384 -1408 absent' \
    '320 -1408 present' '1520 -336 present' '448 -896 absent')" ] || fail "the saved level lacks an edit: $(fact vertex 384 -1408 320 -1408 1520 -336 448 -896)"
case "$(fact)" in *"sectors 197") ;; *) fail "the joined sectors are not one: $(fact)" ;; esac
play freedoom2.wad 1 1
cp "$out/freedoom2.wad" "$out/edited.wad"

for _ in 1 2 3 4; do press ctrl+z; done
titlebecomes "TORVEK - freedoom2.wad MAP01 * - vertices"
press s
saved vertices
"$facts" "$out/freedoom2.wad" MAP01 same "$out/original.wad" >"$out/same.log" ||
    fail "after four undos the saved level differs from the original: $(grep level_facts "$out/same.log")"
play freedoom2.wad 1 1

for _ in 1 2 3 4; do press ctrl+y; done
press s
saved vertices
"$facts" "$out/freedoom2.wad" MAP01 same "$out/edited.wad" >"$out/same.log" ||
    fail "the edits made again saved another level: $(grep level_facts "$out/same.log")"
leaveeditor

starteditor freedoom2.wad "1\n"
sleep 1
titlebecomes "TORVEK - freedoom2.wad MAP01"
shot next
[ "$(mapdiff original next)" != 0 ] || fail "the next start shows the original map"
leaveeditor
echo "geometry window: drag, split, join and delete saved with zdbsp's nodes and played; undone back to the original records; the next start shows the change"
