#!/usr/bin/env bash
# The WAD stays the user's while it is edited, tried as a user would in the real window under a
# virtual X server on copies of freedoom1.wad: a second TORVEK on the WAD is told who has it and
# cannot save into it ('W' still writes); a WAD a script rewrote while it was open is not written
# over, and the level can be loaded again as the script left it; a save killed through a symbolic link is put back when the real file is opened, and never
# applied to another WAD copied over it. Each WAD left is played by Debian's DOOM engines.
set -euo pipefail
torvek=$(realpath "$1")
out=$2
rm -rf "$out" && mkdir -p "$out"
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/engine_play.sh"
. "$(dirname "$0")/../support/editor_window.sh"
startxvfb 641 690
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
cd "$out"
first=""
trap '[ -n "$first" ] && kill "$first" 2>/dev/null; stopxvfb' EXIT

fail() { echo "FAIL: $*"; for log in "$out"/*.log; do echo "--- $log"; tail -8 "$log"; done; exit 1; }

# Starts the editor (through the command before it, if any) on a WAD with the typed answers;
# its console in log; sets pid and wid.
start() {
    local wad=$1 answers=$2 log=$3
    shift 3
    printf "$answers" >"$out/$log.in"
    "$@" "$torvek" "$wad" <"$out/$log.in" >"$out/$log" 2>&1 &
    pid=$!
    wid=""
    for _ in $(seq 120); do
        # Under strace the editor is the traced child of $pid.
        for p in "$pid" $(pgrep -P "$pid" || true); do
            wid=$(xdotool search --onlyvisible --pid "$p" 2>/dev/null | head -n 1 || true)
            [ -n "$wid" ] && break
        done
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.25
    done
    [ -n "$wid" ] || fail "the window on $wad did not appear"
    scale=$(( $(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p') / 640 ))
    sleep 1
}
title() { xdotool getwindowname "$wid"; }
insertandsave() {
    xdotool mousemove --window "$wid" $((320 * scale)) $((240 * scale))
    sleep 0.3
    xdotool key --window "$wid" i
    sleep 0.3
    xdotool key --window "$wid" s
    sleep 1.5
}


iwad=/usr/share/games/doom/freedoom1.wad
cp "$iwad" f.wad && chmod u+w f.wad
cp f.wad original.wad

# 1. Two editors on one WAD: the second is told the first has it and who,
# gives an empty answer (read only), and its 'S' writes nothing; 'W' keeps its edits in a change file.
start f.wad '1\n1\n' first.log
first=$pid firstwid=$wid
start f.wad '\n1\n1\n' second.log
grep -q "f.wad is being edited by another TORVEK (process $first)" second.log ||
    fail "the second editor was not told the first (process $first) has the WAD"
insertandsave
cmp -s f.wad original.wad || fail "the read-only editor's 'S' wrote into the WAD"
case $(title) in *'*') ;; *) fail "the read-only editor's title lost its '*' ($(title))" ;; esac
xdotool key --window "$wid" w
sleep 0.3
xdotool type --window "$wid" keep
xdotool key --window "$wid" Return
sleep 0.3
xdotool key --window "$wid" Return
sleep 1
[ -f KEEP.tvk ] || fail "'W' of the read-only editor wrote no change file"
ln -sf second.log console.log
leaveeditor
echo "two editors: the second was told process $first has f.wad; its 'S' wrote nothing, 'W' wrote KEEP.tvk"

# 2. A script rewrites the WAD while the first editor has it open, as lump editors do: a lump
# appended, a new directory after it, the header pointed there, the old directory left in place.
le32() { local v=$1; printf "\\$(printf %03o $((v & 255)))\\$(printf %03o $(((v >> 8) & 255)))\\$(printf %03o $(((v >> 16) & 255)))\\$(printf %03o $(((v >> 24) & 255)))"; }
entries=$(od -An -t u4 -j 4 -N 4 f.wad | tr -d ' ')
dir=$(od -An -t u4 -j 8 -N 4 f.wad | tr -d ' ')
size=$(stat -c %s f.wad)
{ head -c 16 /dev/zero; tail -c +$((dir + 1)) f.wad | head -c $((16 * entries)); le32 "$size"; le32 16; printf 'DEHACKED'; } >tail.bin
cat tail.bin >>f.wad
{ le32 $((entries + 1)); le32 $((size + 16)); } | dd of=f.wad bs=1 seek=4 conv=notrunc status=none
cp f.wad rewritten.wad
pid=$first wid=$firstwid
insertandsave
cmp -s f.wad rewritten.wad || fail "'S' wrote over the WAD the script rewrote"
case $(title) in *'*'*) ;; *) fail "the title says saved after the refused save ($(title))" ;; esac
import -window "$wid" status.png
lit=$(convert status.png -crop $((640 * scale))x$((20 * scale))+0+0 -threshold 10% -format '%[fx:int(mean*w*h)]' info:)
[ "$lit" -gt $((1500 * scale * scale)) ] || fail "no refusal stands in the status line ($lit lit pixels)"
# The refusal asks whether to load the level again as the WAD is now; 'y' does, and the level
# then counts as saved. Ctrl+Z brings the edits back, and 'S' writes them over the script's
# change, the user's choice now.
case $(title) in *'reload?') ;; *) fail "the refused save did not offer to reload ($(title))" ;; esac
xdotool key --window "$wid" y
sleep 1
case $(title) in *'*'*|*'reload?') fail "the reloaded level is not as saved ($(title))" ;; esac
cmp -s f.wad rewritten.wad || fail "the reload wrote into the WAD"
ln -sf first.log console.log
xdotool key --window "$wid" ctrl+z
sleep 0.5
case $(title) in *'*') ;; *) fail "Ctrl+Z did not bring the edits back ($(title))" ;; esac
xdotool key --window "$wid" s
sleep 1.5
case $(title) in *'*'*) fail "'S' after the reload and Ctrl+Z did not save ($(title))" ;; esac
cmp -s f.wad rewritten.wad && fail "'S' after the reload and Ctrl+Z wrote nothing"
leaveeditor
first=""
play f.wad 1 1
echo "rewritten while open: 'S' refused, f.wad kept the script's bytes, 'y' reloaded it (no '*'), Ctrl+Z and 'S' saved the edits, the engines play it"

# 3. A save through a symbolic link killed at its 30th write into the WAD or its journal.
mkdir -p real
cp original.wad real/f.wad
ln -sf real/f.wad l.wad
killedsave() {
    start l.wad '1\n1\n' killed.log strace -f -o /dev/null -e trace=pwrite64 -e inject=pwrite64:signal=KILL:when=30
    insertandsave
    for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || break; sleep 0.25; done
    kill -0 "$pid" 2>/dev/null && fail "the save through l.wad was not killed"
    wait "$pid" 2>/dev/null || true
    pid=""
    ls real/torvek-*.journal >/dev/null 2>&1 || fail "the killed save left no journal beside the real file"
    cmp -s real/f.wad original.wad && fail "the killed save had not yet written into the WAD"
    return 0
}
killedsave
start real/f.wad '1\n1\n' recovered.log
grep -q "real/f.wad was put back as it was before it" recovered.log || fail "opening real/f.wad did not put the killed save back"
ln -sf recovered.log console.log
leaveeditor
cmp -s real/f.wad original.wad || fail "real/f.wad is not as it was before the killed save"
play real/f.wad 1 1
echo "killed through l.wad: put back when real/f.wad was opened, the engines play it"

# 4. The same killed save, then another WAD copied over the file: the journal is kept aside.
killedsave
cp /usr/share/games/doom/freedoom2.wad real/f.wad
start real/f.wad '1\n' copied.log
grep -q "does not belong to real/f.wad" copied.log || fail "the stale journal was not refused"
ln -sf copied.log console.log
leaveeditor
cmp -s real/f.wad /usr/share/games/doom/freedoom2.wad || fail "the stale journal was applied to freedoom2.wad"
ls real/torvek-*.journal.unfit >/dev/null || fail "the stale journal was not kept aside"
play real/f.wad 1 1
echo "freedoom2.wad copied over it: the journal kept aside, not applied, the engines play it"
