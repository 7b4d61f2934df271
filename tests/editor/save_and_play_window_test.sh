#!/usr/bin/env bash
# A level of each game edited as a user edits it, in the real window under a virtual X server:
# freedoom2.wad's MAP01 and freedoom1.wad's E4M1 are drawn, a thing is inserted with 'I' and the
# level saved with 'S'; the next start reads one thing more, and Debian's DOOM engines play the
# saved level.
set -euo pipefail
torvek=$1
out=$2
rm -rf "$out" && mkdir -p "$out"
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/engine_play.sh"
. "$(dirname "$0")/../support/editor_window.sh"
startxvfb 291 340
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }

# Starts the editor on wad with the typed answers, and waits for its window.
start() {
    (cd "$out" && printf "$2" | "$torvek" "$1" >console.log 2>&1) &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name "^TORVEK - $1" | head -n 1)
    [ -n "$wid" ] || fail "the window on $1 did not appear"
    scale=$(( $(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p') / 640 ))
    sleep 1
}
things() { sed -n 's/^Number of objects //p' "$out/console.log" | head -n 1; }


# The WAD, the answers to its questions, the level, and the episode and map a demo names it by
# (a DOOM II demo names its map with episode 1).
for game in "freedoom2.wad 1 MAP01 1 1" "freedoom1.wad 4\n1 E4M1 4 1"; do
    read -r wad answers name episode map <<<"$game"
    cp "/usr/share/games/doom/$wad" "$out/$wad"
    chmod u+w "$out/$wad"
    start "$wad" "$answers\n"
    before=$(things)
    [ -n "$before" ] || fail "no level of $wad was loaded"
    import -window "$wid" "$out/map.png"
    lit=$(convert "$out/map.png" -threshold 10% -format '%[fx:int(mean*w*h)]' info:)
    [ "$lit" -gt $((3000 * scale * scale)) ] || fail "the map of $wad is not drawn ($lit lit pixels)"
    xdotool mousemove --window "$wid" $((320 * scale)) $((240 * scale))
    sleep 0.3
    xdotool key --window "$wid" i
    sleep 0.3
    xdotool key --window "$wid" s
    sleep 1
    leaveeditor
    cmp -s "$out/$wad" "/usr/share/games/doom/$wad" && fail "'S' did not change $wad"
    start "$wad" "$answers\n"
    after=$(things)
    leaveeditor
    [ "$after" = $((before + 1)) ] || fail "$wad holds $after things after the save, not $((before + 1))"
    play "$wad" "$episode" "$map"
    echo "$wad: $name drawn, $before things, one inserted and saved, played by the engines"
done
