#!/usr/bin/env bash
# Drawing in the real window under a virtual X server, on a copy of freedoom1.wad's E1M1, as a new
# user draws: a room in the void west of the start room, a corridor from it to the start room's
# west wall, a pillar in the start room's middle, the new room split by a chain across it, a copy
# of the pillar pasted beside it, and 'S', which gives the level nodes by zdbsp. The saved level
# holds every new vertex and sector, and both engines play it, idle and with the player walking
# forward into the pasted pillar.
set -euo pipefail
torvek=$1
out=$2
facts=$3
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
. "$(dirname "$0")/../support/engine_play.sh"
command -v zdbsp >/dev/null || { echo "zdbsp is not installed: skipped"; exit 77; }
copywad freedoom1.wad

startxvfb 1041 1090

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
viewx=-408 viewy=-872
corner() { mappoint "$1" "$2"; press o; }
fact() { "$facts" "$out/freedoom1.wad" E1M1 "$@" | sed -n 's/^level_facts: //p'; }
sectors() { fact | sed -n 's/.*sectors //p'; }

before=$(sectors)
starteditor freedoom1.wad "1\n1\n"
sleep 1
titlebecomes "TORVEK - freedoom1.wad E1M1"

press 3
titlebecomes "TORVEK - freedoom1.wad E1M1 - lines"
# The room in the void: 'o' at its first corner, clicks at the others and back on the first.
corner -384 192
mapclick -384 384
mapclick -256 384
mapclick -256 192
mapclick -384 192
titlebecomes "TORVEK - freedoom1.wad E1M1 * - lines"
# The corridor: from the room's east wall to the start room's west wall and back, the corners
# on the walls by the key, the last by a click on the room's wall, which ends the chain.
corner -256 256
corner -192 256
corner -192 320
mapclick -256 320
# The pillar, on the grid of 32, inside the start room's middle.
press bracketleft
corner -96 352
mapclick -96 416
mapclick -32 416
mapclick -32 352
mapclick -96 352
# The new room split by a chain from its south wall to its north wall.
corner -320 192
mapclick -320 384
# The pillar copied in the sectors mode and pasted with its corner at (-96, 256), in the way of
# the player, who starts at (-160, 304) facing east: the walk runs into the copy.
press 4
mapclick -64 384
press ctrl+c
mappoint -96 256
press ctrl+v
press s
titlebecomes "TORVEK - freedoom1.wad E1M1 - sectors"
[ ! -e "$out/freedoom1.wad-journal" ] || fail "a journal is left after the save"
leaveeditor

got=$(fact vertex -384 192 -256 384 -256 256 -192 320 -96 352 -32 416 -320 192 -320 384 -96 256 -32 320)
want=$(printf '%s present\n' '-384 192' '-256 384' '-256 256' '-192 320' '-96 352' '-32 416' '-320 192' \
    '-320 384' '-96 256' '-32 320')
[ "$got" = "$want" ] || fail "the saved level lacks a drawing: $got"
# The room, its other half, the corridor, the pillar and its copy.
[ "$(sectors)" = $((before + 5)) ] || fail "the saved level has $(sectors) sectors, not $((before + 5))"
play freedoom1.wad 1 1
play freedoom1.wad 1 1 25
echo "drawing window: a room, a corridor, a pillar, a split and a pasted pillar saved with zdbsp's nodes; both engines play it, idle and walking forward"
