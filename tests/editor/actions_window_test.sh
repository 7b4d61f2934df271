#!/usr/bin/env bash
# Line actions and tags set in the real window under a virtual X server, on a copy of
# freedoom1.wad's E1M1, as a new user makes them:
# - a door: two chains drawn across the closet from (448, 672) to (544, 752), behind its old door, make a sector
#   between them, whose ceiling is lowered to its floor; its two faces are given the door action
#   1 (DR) and a door texture above; the closet's far wall beyond it becomes an exit switch and
#   the player's start is moved in front of the closet;
# - a lift: a platform drawn as a rectangle in the room east of the start, its floor raised, and
#   the ledge wall from (64, 192) to (64, 320) given the lift action 62 (SR) and the lowest unused
#   tag (Ctrl+U), which the platform is then given (Ctrl+T);
# - picking the wall draws the platform, the sector its tag names, in light magenta (a screenshot);
# - 'S', and both engines play the level; a demo that uses the door reaches the switch and ends
#   the level in dsda-doom, and without that use it does not.
# Then, with game=boom in torvek.cfg, the wall's action is built as a Boom generalized floor from
# its fields (Ctrl+B: SR, fast, down to the lowest neighbour floor) and given Boom's pass use flag
# ('A', 'U'), the platform made a secret by Boom's sector bit ('P', 'S'), saved, and dsda-doom
# plays it on Boom's rules (-complevel 9).
set -euo pipefail
torvek=$1
out=$2
facts=$3
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
. "$(dirname "$0")/../support/engine_play.sh"
command -v zdbsp >/dev/null || { echo "zdbsp is not installed: skipped"; exit 77; }
copywad freedoom1.wad

startxvfb 1141 1190

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
viewx=-408 viewy=-872
typed() { xdotool type --window "$wid" --delay 120 -- "$1"; sleep 0.3; }
# Shift sent to the window alone is not seen with the click: it goes through the X server's own input.
shiftclick() {
    mappoint "$1" "$2"
    xdotool keydown shift && sleep 0.2 && xdotool click 1 && sleep 0.2 && xdotool keyup shift
    sleep 0.3
}
# A drag between two map points in four steps, with the left button or the one given fifth.
mapdrag() {
    mappoint "$1" "$2"
    xdotool mousedown --window "$wid" "${5:-1}"; sleep 0.2
    for step in 1 2 3 4; do mappoint $(($1 + ($3 - $1) * step / 4)) $(($2 + ($4 - $2) * step / 4)); done
    xdotool mouseup --window "$wid" "${5:-1}"; sleep 0.3
}
fact() { "$facts" "$out/freedoom1.wad" E1M1 "$@" | sed -n 's/^level_facts: //p'; }
# The line between two points whichever way it runs, with its direction first: "X1 Y1 X2 Y2 special
# tag fronttag backtag front back flags" (front and back as floor/ceiling), or "none: ...".
anyline() {
    local found
    found=$(fact line "$1" "$2" "$3" "$4")
    [ "$found" != none ] && { echo "$1 $2 $3 $4 $found"; return; }
    found=$(fact line "$3" "$4" "$1" "$2")
    [ "$found" != none ] && { echo "$3 $4 $1 $2 $found"; return; }
    echo "none: no line from ($1, $2) to ($3, $4)"
}

[ "$(fact line 64 192 64 320 | cut -d" " -f1,2)" = "0 0" ] || fail "the wall is not as expected: $(fact line 64 192 64 320)"
starteditor freedoom1.wad "1\n1\n"
sleep 1
titlebecomes "TORVEK - freedoom1.wad E1M1"
press 3
titlebecomes "TORVEK - freedoom1.wad E1M1 - lines"
press bracketleft bracketleft   # the grid of 16

# The door: two chains across the corridor west of the secret door, 32 units apart, from its
# south wall to its north one; the sector between them is lowered shut.
mappoint 480 672
press o
mapclick 480 752
mappoint 512 672
press o
mapclick 512 752
titlebecomes "TORVEK - freedoom1.wad E1M1 * - lines"
press 4
mapclick 496 712
press a
typed -128
press Return
# A face is used from its first side, and action 1 moves the sector behind it. A drawn line's
# first side faces the part split off, which for the second chain is the door: that face is
# flipped first.
press 3
mapclick 512 712
press e
press Escape
mapclick 480 712
shiftclick 512 712
press u
typed 1
press Return
press F2 u 1
typed bigdoor2
press Return
press Escape
# Beyond the door the closet's far wall becomes an exit switch (S1, 11), and the player's start
# is moved to the room in front of the closet, facing west, so that a demo can walk to the door.
mapclick 448 712
press u
typed 11
press Return
press Escape
press 1
mapdrag -160 304 592 704 3
mappoint 592 704
press a 4 Return
press 3

# The lift: the platform, its floor 64 above the room's, and the wall that lowers it.
press t
mapdrag 256 224 384 288
press 4
mapclick 320 256
press b
typed -64
press Return
press 3
mapclick 64 256
press u
press 6 2 Return
press ctrl+u
press 4
mapclick 320 256
press ctrl+t
typed 4
press Return
press 3
press Escape
sleep 0.5
import -window "$wid" "$out/unpicked.png"
mapclick 64 256
sleep 0.5
import -window "$wid" "$out/tagged.png"
press s
titlebecomes "TORVEK - freedoom1.wad E1M1 - lines"
leaveeditor

# Light magenta marks the platform: its four walls, 128 and 64 units long, drawn at 5 units a
# pixel, add a few hundred pixels of it at the window's scale to the same view with nothing picked.
magenta() {
    convert "$out/$1.png" -fill black +opaque "rgb(255,85,255)" -fill white -opaque "rgb(255,85,255)" \
        -format "%[fx:round(mean*w*h)]" info:
}
marked=$(($(magenta tagged) - $(magenta unpicked)))
[ "$marked" -gt $((60 * scale)) ] || fail "the sector the wall's tag names is not marked ($marked more pixels of light magenta)"

read -r _ _ _ _ special tag _ <<<"$(anyline 64 192 64 320)"
[ "$special" = 62 ] || fail "the saved wall's action is $special, not 62"
[ "$tag" = 4 ] || fail "the saved wall's tag is $tag, not the lowest unused 4 (E1M1 uses 1 to 3)"
read -r _ _ _ _ _ _ fronttag _ front _ <<<"$(anyline 256 224 384 224)"
[ "$fronttag $front" = "4 -64/128" ] || fail "the platform is not tagged 4 at floor -64: $fronttag $front"
# Both faces of the door: action 1, the closed door (floor and ceiling -128) behind, BIGDOOR2 above.
for face in "480 672 480 752" "512 672 512 752"; do
    read -r x1 y1 x2 y2 special _ _ _ front back _ <<<"$(anyline $face)"
    [ "$special $back" = "1 -128/-128" ] || fail "the door's face $face is $special with $back behind, from $front"
    read -r _ _ upper _ <<<"$(fact side $x1 $y1 $x2 $y2)"
    [ "$upper" = BIGDOOR2 ] || fail "the door's face $face has $upper above"
done
# The door played: from the new start the player opens the closet's old door, walks up to the
# new one, uses it, waits, walks through and uses the switch beyond; dsda-doom ends the level.
# Without the use at the new door (the control) the player stays in front of it: the last use
# only starts the door, too late to get through.
read -r startx starty startangle <<<"$(fact things 1)"
[ "$startangle" = 180 ] && [ "$startx" -ge 576 ] && [ "$startx" -le 624 ] && [ "$starty" -ge 688 ] &&
    [ "$starty" -le 736 ] || fail "the player's start is at ($startx, $starty) angle $startangle"
[ "$(anyline 448 672 448 752 | cut -d" " -f5)" = 11 ] || fail "the closet's far wall is no exit switch"
walk() { tics "$out/$1.lmp" 1 1 "5 0 0" "1 0 2" "40 0 0" "30 25 0" "1 0 $2" "40 0 0" "30 25 0" "5 0 0" "1 0 2" "10 0 0"; }
walk door 2
walk nouse 0
through=$(finishes freedoom1.wad 1 1 "$out/door.lmp")
[ "$through" = yes ] || fail "the player did not get through the drawn door to the exit: $through"
through=$(finishes freedoom1.wad 1 1 "$out/nouse.lmp")
[ "$through" = no ] || fail "without using the drawn door the player got to the exit: the demo proves nothing ($through)"
play freedoom1.wad 1 1

# Boom: the wall's action built from its fields, kind floor first: trigger SR (3), speed fast (2),
# direction down, target the lowest neighbour floor (1): 0x6000 + 3 + 2 * 8 + 1 * 128.
echo "game=boom" >"$out/torvek.cfg"
starteditor freedoom1.wad "1\n1\n"
sleep 1
titlebecomes "TORVEK - freedoom1.wad E1M1"
press 3
titlebecomes "TORVEK - freedoom1.wad E1M1 - lines"
mapclick 64 256
press ctrl+b
press Down Right Right Right Down Right Right Down Down Right Return
# and Boom's pass use flag on it, by the lines mode's attributes; the platform made a secret by
# Boom's sector bit (0x80), its effect kept.
press a u Return
press 4
mapclick 320 256
press p s Return
press s
titlebecomes "TORVEK - freedoom1.wad E1M1 - sectors"
leaveeditor
[ "$(fact tagged 4)" = "128 -64/128" ] || fail "the platform is not a Boom secret at -64: $(fact tagged 4)"
read -r _ _ _ _ special tag _ _ _ _ flags <<<"$(anyline 64 192 64 320)"
[ "$special $tag" = "24723 4" ] || fail "the saved wall's action and tag are $special $tag, not 24723 4"
[ $((flags & 0x200)) != 0 ] || fail "the saved wall's flags $flags lack pass use (0x200)"
play freedoom1.wad 1 1 0 9
echo "actions window: a DR door drawn in a passage, an SR lift wall tagged to a new platform (marked when picked), a Boom generalized floor built from its fields; saved and played"
