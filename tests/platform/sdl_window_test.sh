#!/usr/bin/env bash
# Drives the real SDL window under a virtual X server as a user would: pointer, clicks, keys,
# pointer placement, and a screenshot of what was drawn.
set -euo pipefail
probe=$1
out=$2
mkdir -p "$out"
for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "missing $tool: install xvfb, xdotool and imagemagick"; exit 1; }
done

. "$(dirname "$0")/../support/xvfb_display.sh"
startxvfb 91 140

: >"$out/log.txt"
# In a sanitizer build the display's GL driver, loaded and unloaded by SDL, leaves allocations
# that cannot be told apart by library; our own code is leak-checked by the unit tests.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$probe" >"$out/log.txt" 2>"$out/probe.err" &
pid=$!
wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
[ -n "$wid" ] || { echo "the window did not appear"; exit 1; }
width=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p')
scale=$((width / 640))
echo "window $wid, scale $scale"

fail() { echo "FAIL: $*"; echo "--- probe log"; cat "$out/log.txt"; exit 1; }
expect() {  # waits for a line of the log
    for _ in $(seq 100); do grep -qxF "$1" "$out/log.txt" && return 0; sleep 0.05; done
    fail "expected '$1'"
}
# Puts the pointer on a pixel of the 640 x 480 screen.
point() { xdotool mousemove --window "$wid" $(($1 * scale + scale / 2)) $(($2 * scale + scale / 2)); }

point 100 50
expect "pointer 0 100 430"
point 5 479
expect "pointer 0 5 1"
point 200 100
expect "pointer 0 200 380"
xdotool click --window "$wid" 1
expect "pointer 1 200 380"
xdotool click --window "$wid" 3
expect "pointer 2 200 380"

n=0
keycheck() {  # key name for xdotool, expected getkey code
    n=$((n + 1))
    xdotool key --window "$wid" "$1"
    expect "key $2"
}
keycheck a 97
keycheck shift+a 65
keycheck question 63
keycheck plus 43
keycheck minus 45
keycheck 7 55
keycheck Return 13
keycheck ctrl+Return 10
keycheck Escape 27
keycheck BackSpace 8
keycheck F1 15104
keycheck shift+F1 15105
keycheck F4 15872
keycheck F9 17152
keycheck Up 18432
keycheck Down 20480
keycheck Left 19200
keycheck Right 19712
keycheck Home 18176
keycheck End 20224
keycheck Prior 18688
keycheck Next 20736
keycheck KP_Up 18432
keycheck KP_Home 18176
keycheck KP_Next 20736

# A middle click makes the demonstration put the pointer at column 320, row 240.
point 50 60
expect "pointer 0 50 420"
xdotool click --window "$wid" 2
expect "pointer 0 320 240"
eval "$(xdotool getmouselocation --shell)"
wx=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^X=//p')
wy=$(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^Y=//p')
[ $(( (X - wx) / scale )) -eq 320 ] && [ $(( (Y - wy) / scale )) -eq 240 ] ||
    fail "pointer at $((X - wx)),$((Y - wy)) in the window, wanted 320,240 x $scale"

# What the window shows: colour swatch 4 (red) and the white status-line border.
import -window "$wid" "$out/screen.png"
pixel() { convert "$out/screen.png" -format "%[pixel:p{$(($1 * scale + scale / 2)),$(($2 * scale + scale / 2))}]" info:; }
[ "$(pixel 178 84)" = "srgb(170,0,0)" ] || fail "swatch 4 shows $(pixel 178 84)"
[ "$(pixel 300 0)" = "white" ] || [ "$(pixel 300 0)" = "srgb(255,255,255)" ] || fail "status border shows $(pixel 300 0)"
[ "$(pixel 300 30)" = "black" ] || [ "$(pixel 300 30)" = "srgb(0,0,0)" ] || fail "background shows $(pixel 300 30)"

# The probe ends at the key's press, so its window can be gone before xdotool sends the
# release; whether q ended it is what the lines below check.
xdotool key --window "$wid" q 2>/dev/null || true
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
if kill -0 "$pid" 2>/dev/null; then fail "the probe did not end on q"; fi
wait "$pid" || { cat "$out/probe.err"; fail "the probe exited with an error"; }
pid=""
echo "sdl window: pointer, clicks, $n keys, pointer placement and screenshot as expected"
