#!/usr/bin/env bash
# Undo in the real window under a virtual X server, on a copy of freedoom1.wad's E1M1: an insert,
# a move, a delete and a random deal, each taken back with Ctrl+Z, then 'S' leaves the WAD byte
# for byte as it was; Ctrl+Y makes the last undone edit again. The title shows the unsaved mark
# and the mode running.
set -euo pipefail
torvek=$1
out=$2
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
copywad freedoom1.wad
before=$(sha256sum <"$out/freedoom1.wad")

startxvfb 541 590

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
starteditor freedoom1.wad "1\n1\n"
sleep 1
titlebecomes "TORVEK - freedoom1.wad E1M1"

point 610 420 && press i                       # insert at an empty place
titlebecomes "TORVEK - freedoom1.wad E1M1 *"
point 404 88                                   # a thing of E1M1, moved 20 pixels right
xdotool mousedown --window "$wid" 3; sleep 0.2
for step in 1 2 3 4; do point $((404 + 5 * step)) 88; done
xdotool mouseup --window "$wid" 3; sleep 0.3
point 610 420 && press d                       # the inserted thing goes again
press F4 && press y
titlebecomes "TORVEK - freedoom1.wad E1M1 * - random deal"
xdotool type --window "$wid" --delay 100 "10"; press Return
xdotool type --window "$wid" --delay 100 "1"; press Return
press y                                        # "Is this OK?"
titlebecomes "TORVEK - freedoom1.wad E1M1 *"
sleep 1
# Four steps: after three undos the level still differs from the one loaded.
for _ in 1 2 3; do press ctrl+z; done
sleep 1
titlebecomes "TORVEK - freedoom1.wad E1M1 *"
press ctrl+z
titlebecomes "TORVEK - freedoom1.wad E1M1"

press s
for _ in $(seq 80); do [ "$(sha256sum <"$out/freedoom1.wad")" = "$before" ] && [ ! -e "$out/freedoom1.wad-journal" ] && break; sleep 0.25; done
[ "$(sha256sum <"$out/freedoom1.wad")" = "$before" ] || fail "after four undos the saved WAD differs from the one before the edits"

press ctrl+y                                   # the insert is made again
titlebecomes "TORVEK - freedoom1.wad E1M1 *"
point 404 88 && press a                        # a mode is named while it runs
titlebecomes "TORVEK - freedoom1.wad E1M1 * - angle"
press Escape
titlebecomes "TORVEK - freedoom1.wad E1M1 *"

leaveeditor
[ "$(sha256sum <"$out/freedoom1.wad")" = "$before" ] || fail "leaving with 'q' wrote the WAD"
echo "undo window: four edits undone, the save byte-identical, redo, the unsaved mark and the mode in the title"
