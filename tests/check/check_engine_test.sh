#!/usr/bin/env bash
# The engines as the judge of the map check's errors: each case damages one record of E1M1 in a
# copy of freedoom1.wad; torvek --check must name the fault as an error and end with 1, and
# chocolate-doom or dsda-doom must refuse or crash on the copy (the undamaged copy plays in both).
set -uo pipefail
torvek=$1
out=$2
iwad=/usr/share/games/doom/freedoom1.wad
[ -f "$iwad" ] || { echo "freedoom1.wad is not installed"; exit 77; }
[ -x /usr/games/chocolate-doom ] && [ -x /usr/games/dsda-doom ] || { echo "the engines are not installed"; exit 77; }
rm -rf "$out" && mkdir -p "$out"
le32() { od -An -t d4 -j "$2" -N 4 "$1" | tr -d ' '; }
# damage NAME LUMP OFFSET BYTES: a copy with BYTES (printf's escapes) at OFFSET of E1M1's lump
# LUMP (1 THINGS, 2 LINEDEFS, 3 SIDEDEFS, 8 SECTORS).
damage() {
    local wad=$out/$1.wad dir count i name at
    cp "$iwad" "$wad"
    dir=$(le32 "$wad" 8)
    count=$(le32 "$wad" 4)
    for ((i = 0; i < count; i++)); do
        name=$(dd if="$wad" bs=1 skip=$((dir + 16 * i + 8)) count=8 2>/dev/null | tr -d '\0')
        [ "$name" = E1M1 ] && break
    done
    at=$(le32 "$wad" $((dir + 16 * (i + $2))))
    [ -n "$4" ] && printf "$4" | dd of="$wad" bs=1 seek=$((at + $3)) conv=notrunc 2>/dev/null
}
# A second of E1M1 on skill 3 with nobody at the controls.
{ printf '\155\002\001\001\000\000\000\000\000\001\000\000\000'; head -c 140 /dev/zero; printf '\200'; } >"$out/idle.lmp"
echo "show_endoom 0" >"$out/endoom.cfg"
# plays WAD: 0 when both engines play it cleanly.
plays() {
    local wad=$1 c=0 d=0
    rm -rf "$out/home" && mkdir -p "$out/home"
    HOME="$out/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 stdbuf -oL /usr/games/chocolate-doom \
        -iwad "$wad" -extraconfig "$out/endoom.cfg" -playdemo "$out/idle.lmp" -nodraw -nosfx -nomusic -nogui \
        >"$out/chocolate.log" 2>&1 || c=$?
    rm -rf "$out/home" && mkdir -p "$out/home"
    HOME="$out/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 stdbuf -oL /usr/games/dsda-doom \
        -iwad "$wad" -timedemo "$out/idle.lmp" -nodraw -nosound -nomusic -no_message_box >"$out/dsda.log" 2>&1 || d=$?
    echo "chocolate-doom $c, dsda-doom $d"
    [ "$c" = 0 ] && [ "$d" = 0 ] && grep -q "Timed 35 gametics" "$out/dsda.log"
}
fail=0
damage clean 1 0 ''
plays "$out/clean.wad" >/dev/null || { echo "FAIL: the undamaged copy does not play"; exit 1; }
# name | lump | offset | bytes | the check
cases=(
    "line-vertex|2|$((123 * 14 + 2))|\x30\x75|line 123: its end vertex is 30000"
    "line-side|2|$((123 * 14 + 10))|\x30\x75|line 123: its first side is 30000"
    "side-sector|3|$((5 * 30 + 28))|\x84\x03|its first side names sector 900"
    "unknown-texture|3|$((5 * 30 + 20))|NOSUCHTX|is NOSUCHTX, which neither"
    "unknown-flat|8|4|NOFLAT\x00\x00|its floor flat is NOFLAT"
    "unknown-thing|1|26|\x0f\x27|thing 2 (type 9999"
    "other-game-thing|1|26|\x41\x00|thing 2 (type 65"
    "no-player1-start|1|$((157 * 10 + 6))|\x02\x00|no player 1 start"
)
for row in "${cases[@]}"; do
    IFS='|' read -r check lump offset bytes says <<<"$row"
    damage "$check" "$lump" "$offset" "$bytes"
    status=0
    "$torvek" --check "$out/$check.wad" E1M1 >"$out/$check.txt" 2>&1 || status=$?
    [ "$status" = 1 ] || { echo "FAIL: $check: torvek --check ended with $status"; fail=1; }
    grep -q ": error: .*$says.*\[$check\]$" "$out/$check.txt" || { echo "FAIL: $check not named"; cat "$out/$check.txt"; fail=1; }
    if verdict=$(plays "$out/$check.wad"); then
        echo "FAIL: $check: both engines played the damaged copy ($verdict): the check is no error"
        fail=1
    else
        echo "$check: $verdict"
    fi
done
exit $fail
