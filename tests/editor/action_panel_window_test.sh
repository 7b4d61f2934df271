#!/usr/bin/env bash
# The action picker's and the generalized builder's panels in the real window under a virtual X
# server, on a copy of freedoom1.wad's E1M1 with game=boom: the wall from (64, 192) to (64, 320)
# picked, 'u' shows the list with its first entry marked and Esc puts the map back pixel for
# pixel; a click on the second row under "lifts" of the filter "lift" sets action 21; Ctrl+B
# shows the builder with the kind marked, and Down, Right, Enter set a WR floor (24577). Each
# is saved and read back, and both engines play the level.
set -euo pipefail
torvek=$1
out=$2
facts=$3
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
. "$(dirname "$0")/../support/engine_play.sh"
copywad freedoom1.wad
sed 's/^game=.*/game=boom/' "$(dirname "$0")/../../data/torvek.cfg" >"$out/torvek.cfg"

startxvfb 1241 1290

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
viewx=-408 viewy=-872
fact() { "$facts" "$out/freedoom1.wad" E1M1 "$@" | sed -n 's/^level_facts: //p'; }
shot() { sleep 0.5; import -window "$wid" "$out/$1.png"; }
# The colour of pixel (X, Y) of the 640 x 480 screen in a screenshot, as "R,G,B".
colour() {
    convert "$out/$1.png" -depth 8 -format "%[fx:int(255*p{$(($2 * scale + scale / 2)),$(($3 * scale + scale / 2))}.r)],%[fx:int(255*p{$(($2 * scale + scale / 2)),$(($3 * scale + scale / 2))}.g)],%[fx:int(255*p{$(($2 * scale + scale / 2)),$(($3 * scale + scale / 2))}.b)]" info:
}
# How many pixels of the rectangle (LEFT, TOP) to (RIGHT, BOTTOM) differ between two screenshots.
differ() {
    local g="$(((${4} - ${2} + 1) * scale))x$(((${5} - ${3} + 1) * scale))+$((${2} * scale))+$((${3} * scale))"
    convert "$out/$1.png" -crop "$g" +repage "$out/crop1.png"
    convert "$out/$6.png" -crop "$g" +repage "$out/crop2.png"
    compare -metric AE "$out/crop1.png" "$out/crop2.png" null: 2>&1 || true
}
blue="0,0,170"
black="0,0,0"

starteditor freedoom1.wad "1\n1\n"
sleep 1
titlebecomes "TORVEK - freedoom1.wad E1M1"
press 3
titlebecomes "TORVEK - freedoom1.wad E1M1 - lines"
mapclick 64 256
shot before

# The picker's box runs from (40, 24) to (600, 453); its list rows are 10 pixels from row 51.
press u
shot picker
[ "$(colour picker 596 66)" = "$blue" ] || fail "the first entry's row is $(colour picker 596 66), not marked"
[ "$(colour picker 596 76)" = "$black" ] || fail "the second entry's row is $(colour picker 596 76)"
[ "$(differ before 40 24 600 453 picker)" != 0 ] || fail "the picker drew nothing"
press Escape
shot after
[ "$(differ before 40 24 600 453 after)" = 0 ] || fail "after Esc $(differ before 40 24 600 453 after) pixels of the map differ"

press u
press l i f t
mappoint 0 0
xdotool mousemove --window "$wid" $((320 * scale)) $(((51 + 25) * scale))
sleep 0.3
xdotool click --window "$wid" 1
titlebecomes "TORVEK - freedoom1.wad E1M1 * - lines"
press s
titlebecomes "TORVEK - freedoom1.wad E1M1 - lines"
[ "$(fact line 64 192 64 320 | cut -d" " -f1)" = 21 ] || fail "the clicked row gave $(fact line 64 192 64 320)"

# The builder's box runs from (64, 24) to (576, 143); its rows are 10 pixels from row 51.
shot beforebuilder
press ctrl+b
shot builder
[ "$(colour builder 572 56)" = "$blue" ] || fail "the builder's kind row is $(colour builder 572 56), not marked"
[ "$(colour builder 572 66)" = "$black" ] || fail "the builder's trigger row is $(colour builder 572 66)"
press Escape
shot afterbuilder
[ "$(differ beforebuilder 64 24 576 143 afterbuilder)" = 0 ] || fail "after the builder's Esc the map differs"
press ctrl+b
press Down Right
shot builderfield
[ "$(colour builderfield 572 66)" = "$blue" ] || fail "Down did not mark the trigger row"
press Return
titlebecomes "TORVEK - freedoom1.wad E1M1 * - lines"
press s
titlebecomes "TORVEK - freedoom1.wad E1M1 - lines"
leaveeditor

read -r special _ <<<"$(fact line 64 192 64 320)"
[ "$special" = 24577 ] || fail "the built action saved is $special, not 24577"
play freedoom1.wad 1 1
echo "action panels window: the list and the builder drawn and put back; 21 by a click, 24577 built, saved and played"
