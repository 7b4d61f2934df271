#!/usr/bin/env bash
# Ways out of the editor in the real window under a virtual X server, on a copy of freedoom1.wad's
# E1M1, with unsaved edits: SIGHUP and SIGTERM end it by that signal and keep the edits in a
# recovery file, which the next start names and 'L' loads back; the X server killed under it
# leaves a recovery file too; 'q' asks; a second session keeps the first one's QUIT.tvk; a kill
# during 'W' over an old change file leaves the old file whole.
set -euo pipefail
torvek=$(realpath "$1")
out=$2
wad=/usr/share/games/doom/freedoom1.wad
rm -rf "$out" && mkdir -p "$out"
[ -f "$wad" ] || { echo "freedoom1.wad is not installed"; exit 1; }
cp "$wad" "$out/freedoom1.wad"
chmod u+w "$out/freedoom1.wad"

. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/engine_play.sh"
. "$(dirname "$0")/../support/editor_window.sh"
startxvfb 741 790

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }

# The size of E1M1's THINGS lump in the WAD, in bytes: 10 a thing.
thingsbytes() {
    local n dir hex
    n=$(od -A n -t d4 -j 4 -N 4 "$1" | tr -d ' ')
    dir=$(od -A n -t d4 -j 8 -N 4 "$1" | tr -d ' ')
    hex=$(od -A n -v -t x1 -w16 -j "$dir" -N $((n * 16)) "$1" | awk '
        $9 $10 $11 $12 == "45314d31" && $13 == "00" { found = 1; next }
        found && $9 $10 $11 $12 $13 $14 == "5448494e4753" { print $8 $7 $6 $5; exit }')
    echo $((16#$hex))
}

# Starts the editor on E1M1 (under the command words given, if any) and waits for its window.
start() {
    # exec: the signals of the test go to the editor itself, not to a shell around it.
    (cd "$out" && ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
        exec "$@" "$torvek" freedoom1.wad <<<$'1\n1' >console.log 2>&1) &
    pid=$!
    wid=$(timeout 30 xdotool search --sync --onlyvisible --name '^TORVEK - freedoom1.wad' | head -n 1)
    [ -n "$wid" ] || fail "the window did not appear"
    scale=$(( $(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p') / 640 ))
    sleep 1
}
typed() { xdotool type --window "$wid" --delay 100 "$1"; press Return; }
insert() { for _ in $(seq "$1"); do point 610 420 && press i; done; }
# Waits for the editor to end and checks that the signal given ended it.
endedby() {
    local status=0
    wait "$pid" || status=$?
    pid=""
    [ "$status" = $((128 + $(kill -l "$1"))) ] || fail "the editor ended with status $status, not by SIG$1"
}
# 'L' of a recovery file named by the start, confirmed, then 'S' and 'q'.
loadsaveandleave() {
    press l && typed "$1"
    sleep 0.5 && press y
    titlebecomes "TORVEK - freedoom1.wad E1M1 *"
    press s
    titlebecomes "TORVEK - freedoom1.wad E1M1"
    leaveeditor
}
loaded=$(thingsbytes "$out/freedoom1.wad")

# SIGHUP (the terminal closed) with two things inserted: ended by the signal at once, the
# edits in the first recovery slot of E1M1.
start
insert 2
titlebecomes "TORVEK - freedoom1.wad E1M1 *"
kill -HUP "$pid"
endedby HUP
[ -f "$out/RE1M11.tvk" ] || fail "SIGHUP left no recovery file"
grep -q "ended by signal SIGHUP.*RE1M11.tvk" "$out/console.log" || fail "the end does not name the recovery file"

# The next start names it, for its level, and how to load it; 'L' brings both things back.
start
grep -q "A recovery file is here: RE1M11.tvk holds unsaved edits of E1M1 of freedoom1.wad" "$out/console.log" ||
    fail "the start does not name the recovery file"
grep -q "press L, type RE1M11" "$out/console.log" || fail "the start does not say how to load it"
loadsaveandleave RE1M11
[ "$(thingsbytes "$out/freedoom1.wad")" = $((loaded + 20)) ] || fail "the two things did not come back"

# SIGTERM: no question, the same keeping, in a slot of its own (the first one still holds the
# edits of the SIGHUP run).
start
insert 1
titlebecomes "TORVEK - freedoom1.wad E1M1 *"
kill -TERM "$pid"
endedby TERM
[ -f "$out/RE1M12.tvk" ] || fail "SIGTERM left no recovery file"
start
grep -q "RE1M12.tvk holds unsaved edits of E1M1" "$out/console.log" || fail "the start does not name RE1M12"
loadsaveandleave RE1M12
[ "$(thingsbytes "$out/freedoom1.wad")" = $((loaded + 30)) ] || fail "the thing of the SIGTERM run did not come back"

# The periodic write: a few seconds after the last edit the file is there while the editor runs;
# then the X server is killed under the editor, which keeps the edits made since.
start
insert 1
sleep 5
[ -f "$out/RE1M13.tvk" ] || fail "no recovery file a few seconds after the last edit"
stamp=$(sha256sum <"$out/RE1M13.tvk")
insert 1
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=""
for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
kill -0 "$pid" 2>/dev/null && fail "the editor outlived its display"
wait "$pid" || true
pid=""
[ "$(sha256sum <"$out/RE1M13.tvk")" != "$stamp" ] || fail "the edit made just before the display went is not kept"
grep -q "RE1M13.tvk" "$out/console.log" || fail "the end does not name the recovery file"
startxvfb 741 790
start
grep -q "RE1M13.tvk holds unsaved edits of E1M1" "$out/console.log" || fail "the start does not name RE1M13"
loadsaveandleave RE1M13
[ "$(thingsbytes "$out/freedoom1.wad")" = $((loaded + 50)) ] || fail "the two things of the lost display did not come back"
# The level saved from three recovery files is one the engines play.
play freedoom1.wad 1 1

# 'q' with an unsaved edit asks; the answer 'y' leaves and writes QUIT.tvk. A second session
# left at once keeps it as it was.
start
insert 1
press q
titlebecomes "TORVEK - freedoom1.wad E1M1 * - quit?"
press y
for _ in $(seq 80); do grep -q "Thank you for using TORVEK" "$out/console.log" && break; sleep 0.25; done
grep -q "quit backups before it as QUIT1.tvk" "$out/console.log" || fail "the farewell does not tell of the quit backups"
leaveeditor
[ -f "$out/QUIT.tvk" ] || fail "no quit backup"
quit=$(sha256sum <"$out/QUIT.tvk")
ls "$out"/RE1M1?.tvk.new 2>/dev/null && fail "a recovery file was left half written"
start
leaveeditor
[ "$(sha256sum <"$out/QUIT.tvk")" = "$quit" ] || fail "a session without edits wrote over QUIT.tvk"

# A kill at the rename of 'W' over an old change file, and at a write before it: the old file
# stays whole.
cp "$out/QUIT.tvk" "$out/OLD.tvk"
old=$(sha256sum <"$out/OLD.tvk")
for calls in rename,renameat,renameat2 fsync; do
    start strace -f -o /dev/null -e trace="$calls" -e inject="$calls":signal=KILL
    press w && typed old
    # The Return that accepts the description starts the write that the kill ends: the window
    # may be gone before the key's release reaches it.
    xdotool key --window "$wid" Return 2>/dev/null || true
    for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -0 "$pid" 2>/dev/null && fail "the editor was not killed at its $calls"
    wait "$pid" 2>/dev/null || true
    pid=""
    [ "$(sha256sum <"$out/OLD.tvk")" = "$old" ] || fail "a kill at the $calls of 'W' spoilt the old file"
done
echo "PASS"
