#!/usr/bin/env bash
# F5 in the real window as a new user would use it: on a copy of freedoom1.wad a thing is
# inserted and F5 pressed; Debian's chocolate-doom (found in /usr/games, not on PATH) opens its
# window on a copy of the WAD at E1M1, is left through its quit prompt and closing screen, and
# the editor's map is back as it was, still unsaved, with the WAD unchanged and no file left.
set -euo pipefail
torvek=$1
out=$2
wad=/usr/share/games/doom/freedoom1.wad
engine=/usr/games/chocolate-doom
[ -x "$engine" ] || { echo "SKIP: $engine is not installed"; exit 77; }
[ -f "$wad" ] || { echo "freedoom1.wad is not installed"; exit 1; }
rm -rf "$out" && mkdir -p "$out/home" "$out/tmp"
cp "$wad" "$out/freedoom1.wad"
chmod u+w "$out/freedoom1.wad"

. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
startxvfb 591 640
# An engine left running would keep the editor, and so the test, waiting.
trap '[ -n "$epid" ] && kill "$epid" 2>/dev/null; stopxvfb' EXIT
# A new user: no engine settings of their own yet, no engine named; no sound card here.
export HOME="$out/home" TMPDIR="$out/tmp" SDL_AUDIODRIVER=dummy
unset TORVEK_ENGINE
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

epid=""
step() { echo "$(date +%T) $*"; }
fail() {
    echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"
    exit 1
}
(cd "$out" && printf '1\n1\n' | "$torvek" freedoom1.wad >console.log 2>&1) &
pid=$!
wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^TORVEK - freedoom1.wad' | head -n 1)
[ -n "$wid" ] || fail "the window did not appear"
editor=$(xdotool getwindowpid "$wid")
scale=$(( $(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p') / 640 ))
shot() { import -window "$wid" "$out/$1.png"; }
# The map below the status line, and the status line, as files of their own.
parts() {
    convert "$out/$1.png" -crop $((640 * scale))x$((459 * scale))+0+$((21 * scale)) +repage "$out/$1-map.png"
    convert "$out/$1.png" -crop $((640 * scale))x$((21 * scale))+0+0 +repage "$out/$1-status.png"
}
# The first child process of a process, from /proc (procps may not be installed).
childof() {
    local status
    for status in /proc/[0-9]*/status; do
        if grep -q "^PPid:[[:space:]]*$1\$" "$status" 2>/dev/null; then
            status=${status#/proc/}; echo "${status%/status}"; return
        fi
    done
}
differ() { [ "$(compare -metric AE "$out/$1.png" "$out/$2.png" null: 2>&1 || true)" != 0 ]; }
sleep 1
xdotool mousemove --window "$wid" $((320 * scale)) $((240 * scale))
sleep 0.3
xdotool key --window "$wid" i
for _ in $(seq 80); do
    xdotool getwindowname "$wid" | grep -q "E1M1 \*" && break
    sleep 0.25
done
xdotool getwindowname "$wid" | grep -q "E1M1 \*" || fail "'I' inserted nothing"
sleep 0.5
shot before && parts before

step "F5"
xdotool key --window "$wid" F5
for _ in $(seq 120); do
    epid=$(childof "$editor")
    [ -n "$epid" ] && break
    sleep 0.25
done
[ -n "$epid" ] || fail "F5 started no engine"
cmdline=$(tr '\0' ' ' <"/proc/$epid/cmdline")
echo "engine: $cmdline"
case $cmdline in
    "$engine -iwad $out/tmp/torvek-play-"*"/freedoom1.wad -warp 1 1 -skill 4 ") ;;
    *) fail "the engine was not started on a copy at E1M1: $cmdline" ;;
esac
copy=$(ls "$out"/tmp/torvek-play-*/freedoom1.wad)
cmp -s "$copy" "$wad" && fail "the copy the engine plays does not hold the inserted thing"
step "waiting for the engine's window"
ewid=$(timeout 60 xdotool search --sync --onlyvisible --pid "$epid" | head -n 1)
[ -n "$ewid" ] || fail "the engine's window did not appear"
# The game draws its level: a picture of many colours, not a black or a one-colour window. The
# engine may make its window anew as it sets its video mode: it is looked for at each try.
colours=0
for _ in $(seq 80); do
    sleep 0.25
    ewid=$(xdotool search --onlyvisible --pid "$epid" 2>/dev/null | tail -n 1 || true)
    [ -n "$ewid" ] && import -window "$ewid" "$out/engine.png" 2>/dev/null || continue
    colours=$(convert "$out/engine.png" -format '%k' info:)
    [ "$colours" -gt 64 ] && break
done
[ "$colours" -gt 64 ] || fail "the engine's window shows no level ($colours colours)"
shot during && parts during
differ during-status before-status || fail "the status line does not say the engine plays"

step "leaving the engine"
# Leaving the engine as a user does: F10, 'y' at its question, a key at its closing screen.
for _ in $(seq 20); do
    kill -0 "$epid" 2>/dev/null || break
    for w in $(xdotool search --onlyvisible --pid "$epid" 2>/dev/null || true); do
        # The window goes away at one of these keys: the others then find none.
        xdotool key --window "$w" F10 2>/dev/null || true; sleep 0.5
        xdotool key --window "$w" y 2>/dev/null || true; sleep 0.5
        xdotool key --window "$w" Escape 2>/dev/null || true
    done
    sleep 1
done
kill -0 "$epid" 2>/dev/null && fail "the engine did not end when it was left"
epid=""

step "the engine ended"
# The map comes back as it was; the status line says how the engine ended.
xdotool mousemove --window "$wid" $((320 * scale)) $((240 * scale))
for _ in $(seq 80); do
    sleep 0.25
    shot after && parts after
    differ after-map before-map || break
done
differ after-map before-map && fail "the map is not back as it was after the engine"
differ after-status during-status || fail "the status line still says the engine plays"
differ after-status before-status || fail "the status line says nothing of how the engine ended"
xdotool getwindowname "$wid" | grep -q "E1M1 \*" || fail "the edit is no longer unsaved after F5"
cmp -s "$out/freedoom1.wad" "$wad" || fail "F5 changed the WAD"
[ -z "$(ls -A "$out/tmp")" ] || fail "F5 left files behind: $(ls -A "$out/tmp")"

step "leaving the editor"
leaveeditor
echo "F5 played E1M1 of a copy in chocolate-doom; the map, the unsaved edit and the WAD are as they were"
