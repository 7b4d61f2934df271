#!/usr/bin/env bash
# F12 in a real window under a virtual X server, on a copy of freedoom1.wad whose E1M1 line 123
# has its end vertex damaged by hand: the check runs as a sub-mode named in the title, shows the
# damaged line (centred, picked, its text in the status line), PageDown and PageUp step round,
# Esc leaves, and the WAD is as it was. Screenshots of each step are kept in $out.
set -euo pipefail
torvek=$1
out=$2
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
copywad freedoom1.wad
le32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
wad=$out/freedoom1.wad
dir=$(le32 "$wad" 8)
count=$(le32 "$wad" 4)
for ((i = 0; i < count; i++)); do
    name=$(dd if="$wad" bs=1 skip=$((dir + 16 * i + 8)) count=8 2>/dev/null | tr -d '\0')
    [ "$name" = E1M1 ] && break
done
lines=$(le32 "$wad" $((dir + 16 * (i + 2))))
printf '\x30\x75' | dd of="$wad" bs=1 seek=$((lines + 123 * 14 + 2)) conv=notrunc 2>/dev/null
cp "$wad" "$out/damaged.copy"

startxvfb 1191 1240
fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
shot() { import -window "$wid" "$out/$1.png"; }
title() { xdotool getwindowname "$wid"; }
waittitle() {  # waittitle PATTERN: up to 10 s for the title to match (grep -E)
    for _ in $(seq 40); do title | grep -Eq "$1" && return 0; sleep 0.25; done
    fail "the title '$(title)' never matched $1"
}
starteditor freedoom1.wad "1\n1\n"
sleep 1
shot before
xdotool key --window "$wid" F12
waittitle "map check"
sleep 0.5
shot first
# The status line (which the console mirrors) names the damaged line; with the references broken
# it is the one problem, so PageDown and PageUp come round to it again.
said() { grep -c -F "1/1 error: line 123: its end vertex is 30000, the level has 819 vertices [line-vertex]" "$out/console.log" || true; }
[ "$(said)" -ge 1 ] || fail "the status line did not name the damaged line"
xdotool key --window "$wid" Next
sleep 0.5
shot second
xdotool key --window "$wid" Prior
sleep 0.5
[ "$(said)" -ge 3 ] || fail "PageDown and PageUp did not show the damaged line again"
xdotool key --window "$wid" Escape
for _ in $(seq 40); do title | grep -q "map check" || break; sleep 0.25; done
title | grep -q "map check" && fail "Esc did not leave the check"
title | grep -q '\*$' && fail "the check changed the level"
leaveeditor
cmp -s "$wad" "$out/damaged.copy" || fail "the WAD was written"
echo "map check window: F12 stepped through the problems, the first the damaged line 123, and left the WAD as it was"
