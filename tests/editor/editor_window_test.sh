#!/usr/bin/env bash
# The editor in a real window under a virtual X server, started as a user starts it on a copy of
# freedoom1.wad: E1M1 is drawn, the status line describes a thing and, after two vertex clicks
# and F9, the line and the sectors beside it; F1 shows help and a key puts the map back exactly;
# 'q' shows the farewell and a click ends the program.
set -euo pipefail
torvek=$1
out=$2
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
copywad freedoom1.wad

startxvfb 191 240

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
starteditor freedoom1.wad "1\n1\n"
shot() { import -window "$wid" "$out/$1.png"; }
# Lit pixels in the status line right of column 150: a bare position is shorter than that.
statuslong() {
    convert "$out/$1.png" -crop $((480 * scale))x$((17 * scale))+$((150 * scale))+$((2 * scale)) +repage \
        -threshold 50% -format '%[fx:mean>0]' info:
}
# Takes screenshots until the status line is long (1) or short (0) as wanted, for up to 20 s:
# a busy machine may take a while to show a change.
statusbecomes() {
    for _ in $(seq 80); do
        shot "$1"
        [ "$(statuslong "$1")" = "$2" ] && return 0
        sleep 0.25
    done
    return 1
}
sleep 1
point 610 420
statusbecomes map 0 || fail "the status line describes something at an empty place"
lit=$(convert "$out/map.png" -threshold 10% -format '%[fx:int(mean*w*h)]' info:)
[ "$lit" -gt $((3000 * scale * scale)) ] || fail "the map is not drawn ($lit lit pixels)"

point 404 88  # a thing of E1M1
statusbecomes thing 1 || fail "pointing at a thing shows no description"

point 446 37 && xdotool click --window "$wid" 1 && sleep 0.3
point 472 69 && xdotool click --window "$wid" 1 && sleep 0.3
for mode in line side2 sector1 sector2; do
    [ "$mode" = line ] || { xdotool key --window "$wid" F9; sleep 0.2; }
    point 610 $((420 + ${#mode}))  # a move to an empty place refreshes the status line
    sleep 0.3
    statusbecomes "$mode" 1 || fail "the $mode of the two marks is not described"
done
# The status lines as files: this ImageMagick's policy refuses to read pictures from pipes.
for mode in sector1 sector2; do
    convert "$out/$mode.png" -crop $((640 * scale))x$((20 * scale))+0+0 +repage "$out/$mode-status.png"
done
sectordiff=$(compare -metric AE "$out/sector1-status.png" "$out/sector2-status.png" null: 2>&1 || true)
[ "$sectordiff" != 0 ] || fail "both sectors read the same"

shot before-help
xdotool key --window "$wid" F1
# Waits up to 20 s until the window differs from (want "differs") or equals the picture before.
changed() {
    for _ in $(seq 80); do
        sleep 0.25
        shot "$1"
        diff=$(compare -metric AE "$out/before-help.png" "$out/$1.png" null: 2>&1 || true)
        if [ "$2" = differs ]; then [ "$diff" != 0 ] && return 0; else [ "$diff" = 0 ] && return 0; fi
    done
    return 1
}
changed help differs || fail "F1 showed no box"
xdotool key --window "$wid" x
changed after-help same || fail "the map under the help box came back with $diff pixels changed"

leaveeditor
echo "editor window: map, thing, line and sector descriptions, help box and farewell as expected"
