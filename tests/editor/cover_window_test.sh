#!/usr/bin/env bash
# A window covered by another and uncovered again under a virtual X server, which keeps nothing of
# what lay under the other window: the editor must paint what it showed there again. Covered
# whole and in part, idle in the map and waiting at a question, the window afterwards is the
# picture it was before, pixel for pixel.
set -euo pipefail
torvek=$1
out=$2
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
copywad freedoom1.wad

startxvfb 891 940

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
starteditor freedoom1.wad "1\n1\n"
shot() { import -window "$wid" -depth 8 "$out/$1.ppm"; }
same() { cmp -s "$out/$1.ppm" "$out/$2.ppm"; }
# Waits up to 10 s for the window to show the picture of shot $1 again.
becomes() {
    for _ in $(seq 40); do shot now; same now "$1" && return 0; sleep 0.25; done
    return 1
}
# Lays a window of the given geometry over the editor for a moment, then takes it away.
cover() {
    xmessage -geometry "$1" "covering" >/dev/null 2>&1 &
    local other=$!
    timeout 10 xdotool search --sync --onlyvisible --classname xmessage >/dev/null || fail "the covering window did not appear"
    sleep 0.5
    shot covered
    kill "$other"
    wait "$other" 2>/dev/null || true
}
sleep 2
shot map
becomes map || fail "the map does not hold still"

cover 1600x1200+0+0
same covered map && fail "the covering window did not cover the editor"
becomes map || fail "covered whole and uncovered, the window does not show the map again"
cover 500x300+400+300
becomes map || fail "covered in part and uncovered, the window does not show the map again"
cover 1600x1200+0+0
becomes map || fail "covered a second time, the window does not show the map again"

# At F4's first question the editor waits for a key: uncovered, it shows the question again.
xdotool key --window "$wid" F4
sleep 1
shot question
same question map && fail "F4 did not ask"
cover 1600x1200+0+0
becomes question || fail "uncovered while a question waits, the window does not show it again"
xdotool key --window "$wid" Escape
sleep 0.5

leaveeditor
echo "cover window: covered whole, in part and again, idle and at a question, the picture came back each time"
