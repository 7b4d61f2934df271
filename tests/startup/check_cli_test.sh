#!/usr/bin/env bash
# The program's --check run as a CI job runs it: no display, no configuration in the folder.
# A copy of freedoom1.wad with one line damaged by hand prints that line and ends with 1; the
# real WADs end with 0; what cannot be read ends with 2; the backup run needs no display either.
set -euo pipefail
torvek=$1
work=$2
iwads=/usr/share/games/doom
[ -f "$iwads/freedoom1.wad" ] || { echo "freedoom1.wad is not installed"; exit 77; }
rm -rf "$work" && mkdir -p "$work" && cd "$work"
cp "$iwads/freedoom1.wad" damaged.wad
# The directory's offset, then E1M1's LINEDEFS entry (two after the marker) and its lump offset.
le32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
dir=$(le32 damaged.wad 8)
count=$(le32 damaged.wad 4)
marker=-1
for ((i = 0; i < count; i++)); do
    name=$(dd if=damaged.wad bs=1 skip=$((dir + 16 * i + 8)) count=8 2>/dev/null | tr -d '\0')
    if [ "$name" = E1M1 ]; then marker=$i; break; fi
done
[ "$marker" -ge 0 ] || { echo "no E1M1 in the copy"; exit 1; }
lines=$(le32 damaged.wad $((dir + 16 * (marker + 2))))
# Line 123's end vertex (bytes 2-3 of its 14) becomes 30000 (0x7530).
printf '\x30\x75' | dd of=damaged.wad bs=1 seek=$((lines + 123 * 14 + 2)) conv=notrunc 2>/dev/null
fail=0
expect() {  # expect STATUS WHAT COMMAND...
    local want=$1 what=$2
    shift 2
    set +e
    env -u DISPLAY -u WAYLAND_DISPLAY -u TORVEK_DATA_DIR "$@" >out.txt 2>err.txt
    local got=$?
    set -e
    if [ "$got" != "$want" ]; then
        echo "FAIL: $what: status $got, not $want"; head -5 out.txt err.txt; fail=1
    fi
}
expect 1 "the damaged copy" "$torvek" --check damaged.wad
grep -q '^damaged.wad:E1M1: error: line 123: its end vertex is 30000, the level has [0-9]* vertices \[line-vertex\]$' out.txt ||
    { echo "FAIL: the damaged line is not printed"; head -3 out.txt; fail=1; }
[ "$(grep -c ': error: ' out.txt)" = 1 ] || { echo "FAIL: more errors than the damaged line"; fail=1; }
for wad in freedoom1 freedoom2 freedm; do
    [ -f "$iwads/$wad.wad" ] || continue
    expect 0 "$wad.wad" "$torvek" --check "$iwads/$wad.wad"
    expect 0 "$wad.wad as JSON" "$torvek" --check --json "$iwads/$wad.wad"
    grep -q '"errors": 0' out.txt || { echo "FAIL: $wad.wad's JSON"; fail=1; }
done
expect 2 "a missing WAD" "$torvek" --check missing.wad
expect 2 "a level not there" "$torvek" --check damaged.wad E9M9
echo "not a WAD" >notes.wad
expect 2 "a text file" "$torvek" --check notes.wad
expect 0 "the backup run" "$torvek" /b damaged.wad
[ -f E1M1.tvk ] || { echo "FAIL: the backup run wrote no E1M1.tvk"; fail=1; }
exit $fail
