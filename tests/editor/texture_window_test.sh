#!/usr/bin/env bash
# Wall textures and flats in the real window under a virtual X server, on a copy of freedoom2.wad's
# MAP01, as a new user gives them: a wall's middle texture chosen in the browser by typing part of
# its name, its x offset stepped and the next wall aligned to it, a sector's floor flat from the
# flat browser, one texture replaced across the map, and 'S'. The saved level holds the new names,
# the next start opens it, and the engines play it without a warning.
set -euo pipefail
torvek=$1
out=$2
facts=$3
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
. "$(dirname "$0")/../support/engine_play.sh"
copywad freedoom2.wad

startxvfb 1091 1140

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
point() { xdotool mousemove --window "$wid" $(($1 * scale + scale / 2)) $(($2 * scale + scale / 2)); sleep 0.3; }
press() { xdotool key --window "$wid" "$@"; sleep 0.3; }
typed() { xdotool type --window "$wid" --delay 120 "$1"; sleep 0.3; }
click() { point "$1" "$2"; xdotool click --window "$wid" 1; sleep 0.3; }
shiftclick() {
    point "$1" "$2"
    xdotool keydown shift && sleep 0.2 && xdotool click 1 && sleep 0.2 && xdotool keyup shift
    sleep 0.3
}
titlebecomes() {
    local title=""
    for _ in $(seq 80); do
        title=$(xdotool getwindowname "$wid")
        [ "$title" = "$1" ] && return 0
        sleep 0.25
    done
    fail "the title is \"$title\", not \"$1\""
}
shot() { import -window "$wid" "$out/$1.png"; }
fact() { "$facts" "$out/freedoom2.wad" MAP01 "$@" | sed -n 's/^level_facts: //p'; }

[ "$(fact side 1376 -336 1664 -336)" = "-32 0 - - A-BRICK3" ] || fail "MAP01 is not the map this test knows"
starteditor freedoom2.wad "1\n"
sleep 1
titlebecomes "TORVEK - freedoom2.wad MAP01"

press 3
click 370 188                        # the wall from (1376, -336) to (1664, -336)
press F2
press m
press 1
titlebecomes "TORVEK - freedoom2.wad MAP01 - texture browser"
typed tan3
shot browser
press Return
titlebecomes "TORVEK - freedoom2.wad MAP01 * - lines"
press period period period           # its x offset -32 + 3
shiftclick 402 188                   # the wall after it, from (1664, -336) to (1696, -336)
press F7
press 4
click 349 153
press F3
press f
titlebecomes "TORVEK - freedoom2.wad MAP01 * - flat browser"
typed kage3
press Return
press F8
typed a-brick3
press Return
typed a-brick2
press Return
press s
titlebecomes "TORVEK - freedoom2.wad MAP01 - sectors"
[ "$(fact side 1376 -336 1664 -336)" = "-29 0 - - STARTAN3" ] ||
    fail "the wall's texture or offset is not saved: $(fact side 1376 -336 1664 -336)"
# 288 further on, in a texture 128 wide.
[ "$(fact side 1664 -336 1696 -336)" = "3 0 - - A-BRICK2" ] ||
    fail "the next wall is not aligned and replaced: $(fact side 1664 -336 1696 -336)"
[ "$(fact name A-BRICK3)" = "sides 0 sectors 0" ] || fail "A-BRICK3 is left: $(fact name A-BRICK3)"
[ "$(fact name NUKAGE3)" = "sides 0 sectors 1" ] || fail "no floor of NUKAGE3: $(fact name NUKAGE3)"
play freedoom2.wad 1 1
leaveeditor

starteditor freedoom2.wad "1\n"
sleep 1
titlebecomes "TORVEK - freedoom2.wad MAP01"
press 3
point 370 188
shot next
leaveeditor
echo "texture window: a middle texture typed in the browser, offsets stepped and aligned, a floor flat, a texture replaced; saved, started again and played"
