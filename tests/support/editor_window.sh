# Sourced by the window tests after xvfb_display.sh. copywad NAME empties $out and puts a writable
# copy of Debian's NAME in it; starteditor NAME ANSWERS starts the editor there on that copy, with
# ANSWERS typed at its level questions, and waits for its window: $pid, $wid and $scale (the
# window's whole-number scale of 640 x 480) are set, or the test's fail is called. leaveeditor ends the editor whose process
# number is $pid and whose window is $wid as a user does: 'q' ('y' when it asks about unsaved
# changes), the farewell in $out/console.log,
# then a click, given again if a busy machine lost it, so a test never waits for ever. It calls
# the test's fail on each way this can go wrong.
# point X Y moves the pointer to pixel (X, Y) of the 640 x 480 screen; press KEY... sends keys to
# the window; titlebecomes TITLE waits up to 20 s (a busy machine may be slow) for the window's
# title to be TITLE, and calls the test's fail when it does not come.
# mappoint X Y and mapclick X Y do the same at map point (X, Y) of the view a level starts with:
# 5 units a pixel, its lower left corner at the blockmap's corner, which the test sets in
# $viewx and $viewy (freedoom1.wad's E1M1: -408, -872).
point() { xdotool mousemove --window "$wid" $(($1 * scale + scale / 2)) $(($2 * scale + scale / 2)); sleep 0.3; }
mappoint() { point $((($1 - viewx) / 5)) $((480 - ($2 - viewy) / 5)); }
mapclick() { mappoint "$1" "$2"; xdotool click --window "$wid" 1; sleep 0.3; }
press() { xdotool key --window "$wid" "$@"; sleep 0.3; }
titlebecomes() {
    local title=""
    for _ in $(seq 80); do
        title=$(xdotool getwindowname "$wid" 2>/dev/null || true)
        [ "$title" = "$1" ] && return 0
        sleep 0.25
    done
    fail "the title is \"$title\", not \"$1\""
}
leaveeditor() {
    xdotool key --window "$wid" q
    # With unsaved changes 'q' asks first (the title then names the question): 'y' leaves.
    for _ in $(seq 80); do
        grep -q "Thank you for using TORVEK" "$out/console.log" && break
        case "$(xdotool getwindowname "$wid" 2>/dev/null)" in *"quit?"*) xdotool key --window "$wid" y ;; esac
        sleep 0.25
    done
    grep -q "Thank you for using TORVEK" "$out/console.log" || fail "no farewell"
    for _ in 1 2 3 4 5; do
        xdotool click --window "$wid" 1 2>/dev/null || true
        for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
        kill -0 "$pid" 2>/dev/null || break
    done
    kill -0 "$pid" 2>/dev/null && fail "the editor did not end on the click after its farewell"
    wait "$pid" || fail "the editor exited with an error"
    pid=""
}

copywad() {
    local wad=/usr/share/games/doom/$1
    rm -rf "$out" && mkdir -p "$out"
    [ -f "$wad" ] || { echo "$1 is not installed"; exit 1; }
    cp "$wad" "$out/$1"
    chmod u+w "$out/$1"
}
starteditor() {
    (cd "$out" && printf '%b' "$2" | ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        "$torvek" "$1" >console.log 2>&1) &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^TORVEK - $1" | head -n 1 || true)
    [ -n "$wid" ] || fail "the window did not appear"
    scale=$(($(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p') / 640))
}
