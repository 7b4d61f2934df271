#!/usr/bin/env bash
# The mouse wheel in a real window under a virtual X server, on a copy of freedoom1.wad: E1M1's
# first player start and the three starts left of, right of and above it (light blue dots). Each
# wheel click zooms one step about the pointer, so after the clicks every dot near the pointer P
# is found at P + f * (D - P), where D was its place before and f the ratio of the two zooms: the
# map point under the pointer stays put while the rest spreads out or draws in around it. This
# is checked zooming in with the pointer on the middle start, then zooming out with the pointer
# somewhere else.
set -euo pipefail
torvek=$1
out=$2
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
copywad freedoom1.wad

startxvfb 341 390

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
starteditor freedoom1.wad "1\n1\n"
shot() { import -window "$wid" "$out/$1.png"; }
# Wheel up (4) or down (5), one click at a time as a hand turns it.
wheel() {
    local i
    for i in $(seq "$2"); do xdotool click --window "$wid" "$1"; sleep 0.1; done
}
# Takes screenshots until one differs from the picture $2 and the next is the same: the clicks
# have all been drawn. Up to 20 s, for a busy machine.
settled() {
    local previous="" i
    for i in $(seq 80); do
        sleep 0.25
        shot "$1-$i"
        if [ -n "$previous" ] &&
            [ "$(compare -metric AE "$out/$2.png" "$out/$1-$i.png" null: 2>&1 || true)" != 0 ] &&
            [ "$(compare -metric AE "$out/$previous.png" "$out/$1-$i.png" null: 2>&1 || true)" = 0 ]; then
            cp "$out/$1-$i.png" "$out/$1.png"
            return 0
        fi
        previous="$1-$i"
    done
    return 1
}
# The middle of the light blue dot within 3 pixels of X, Y (640 x 480 pixels) on screenshot
# $1, as "x y" with one decimal; nothing when there is no such dot.
dot() {
    local x0=$(( ($2 - 3) * scale )) y0=$(( ($3 - 3) * scale )) size=$(( 7 * scale ))
    convert "$out/$1.png" -crop "${size}x${size}+${x0}+${y0}" +repage txt:- |
        awk -F'[ ,:]+' -v x0="$x0" -v y0="$y0" -v s="$scale" '
            NR > 1 && /#5555FF/ { sx += $1 + x0 + 0.5; sy += $2 + y0 + 0.5; n++ }
            END { if (n > 0) printf "%.1f %.1f\n", sx / n / s, sy / n / s }'
}
# Where a dot at "x y" before goes when the view zooms by f about the pointer at px, py.
expected() {
    echo "$1" | awk -v px="$2" -v py="$3" -v f="$4" \
        '{ printf "%.1f %.1f\n", px + 0.5 + f * ($1 - px - 0.5), py + 0.5 + f * ($2 - py - 0.5) }'
}
# Checks that the dot found near the expected place is within 2 pixels of it.
near() {
    local want=$2 got
    got=$(dot "$1" $(echo "$want" | awk '{ printf "%d %d", $1 + 0.5, $2 + 0.5 }'))
    [ -n "$got" ] || fail "$3: no dot at $want on $1.png"
    echo "$got $want" | awk '{ d = ($1 - $3) ^ 2 + ($2 - $4) ^ 2; exit !(d <= 4) }' ||
        fail "$3: the dot is at $got, not at $want, on $1.png"
}

sleep 1
# The pointer on the middle start; the three dots beside it at the start zoom, 5 units a pixel.
px=414; py=88
point $px $py
shot start
left=$(dot start 404 88); right=$(dot start 424 88); top=$(dot start 414 79)
[ -n "$left" ] && [ -n "$right" ] && [ -n "$top" ] ||
    fail "the player starts of E1M1 are not where they were looked for"

wheel 4 3  # 5, 4, 3, 2 units a pixel: 2.5 times as large
settled zoomed-in start || fail "three clicks up changed nothing"
for name in left right top; do
    was=${!name}
    now=$(expected "$was" $px $py 2.5)
    near zoomed-in "$now" "zooming in, the $name start"
    eval "$name=\"$now\""
done

# The pointer elsewhere, away from every dot; four clicks down: 2 to 6 units a pixel.
px=300; py=300
point $px $py
shot moved
wheel 5 4
settled zoomed-out moved || fail "four clicks down changed nothing"
for name in left right top; do
    near zoomed-out "$(expected "${!name}" $px $py 0.3333)" "zooming out, the $name start"
done

kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
pid=""
echo "wheel zoom: the map under the pointer stayed put zooming in and out"
