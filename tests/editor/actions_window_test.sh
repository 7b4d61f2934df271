#!/usr/bin/env bash
# A line action set in the real window under a virtual X server, on a copy of freedoom1.wad's
# E1M1: the wall from (64, 192) to (64, 320) east of the start room picked, the lift action 62
# chosen with 'u', a fresh tag given with Ctrl+U, and 'S'. The saved line holds both, and both
# engines play the level.
set -euo pipefail
torvek=$1
out=$2
facts=$3
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
. "$(dirname "$0")/../support/engine_play.sh"
copywad freedoom1.wad

startxvfb 1141 1190

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
# The start view shows the map from the blockmap's corner (-408, -872) at 5 units a pixel.
point() {
    xdotool mousemove --window "$wid" $((($1 + 408) / 5 * scale + scale / 2)) $(((480 - ($2 + 872) / 5) * scale + scale / 2))
    sleep 0.3
}
press() { xdotool key --window "$wid" "$@"; sleep 0.3; }
click() { point "$1" "$2"; xdotool click --window "$wid" 1; sleep 0.3; }
titlebecomes() {
    local title=""
    for _ in $(seq 80); do
        title=$(xdotool getwindowname "$wid")
        [ "$title" = "$1" ] && return 0
        sleep 0.25
    done
    fail "the title is \"$title\", not \"$1\""
}
fact() { "$facts" "$out/freedoom1.wad" E1M1 "$@" | sed -n 's/^level_facts: //p'; }

[ "$(fact line 64 192 64 320 | cut -d" " -f1,2)" = "0 0" ] || fail "the wall is not as expected: $(fact line 64 192 64 320)"
starteditor freedoom1.wad "1\n1\n"
sleep 1
titlebecomes "TORVEK - freedoom1.wad E1M1"
press 3
titlebecomes "TORVEK - freedoom1.wad E1M1 - lines"
click 64 256
press u
press 6 2 Return
titlebecomes "TORVEK - freedoom1.wad E1M1 * - lines"
press ctrl+u
press s
titlebecomes "TORVEK - freedoom1.wad E1M1 - lines"
import -window "$wid" "$out/picked.png"
leaveeditor

read -r special tag _ <<<"$(fact line 64 192 64 320)"
[ "$special" = 62 ] || fail "the saved wall's action is $special, not 62"
[ "$tag" -gt 0 ] || fail "the saved wall has no tag"
play freedoom1.wad 1 1
echo "actions window: the lift action 62 and a fresh tag $tag saved on a wall; both engines play it"
