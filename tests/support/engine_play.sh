# Sourced by the window tests that save a WAD. play WAD EPISODE MAP [FORWARD [COMPLEVEL]] has
# chocolate-doom and dsda-doom (those installed) play a second of that level of $out/WAD with
# nobody at the controls, or with the player walking forward at FORWARD (25 walks, 50 runs) every
# tic; it calls the test's fail when either does not end cleanly or dsda-doom warns. With
# COMPLEVEL the level is for a port past the original (9 Boom, 21 MBF21): dsda-doom alone plays
# it, on that compatibility level.

# A second of the level as a version 1.9 demo: 35 tics of FORWARD (0 when not given), no turn,
# no button.
demo() {
    local forward=${4:-0} tic
    tic="\\$(printf %03o "$forward")\\000\\000\\000"
    { printf '\155\002'; printf "\\$(printf %03o "$1")\\$(printf %03o "$2")"
      printf '\000\000\000\000\000\001\000\000\000'
      for _ in $(seq 35); do printf "$tic"; done; printf '\200'; } >"$3"
}
# chocolateplays WAD DEMO: chocolate-doom, where installed, plays DEMO on $out/WAD to its end.
chocolateplays() {
    local status=0
    [ -x /usr/games/chocolate-doom ] || return 0
    rm -rf "$out/home" && mkdir -p "$out/home" && echo "show_endoom 0" >"$out/endoom.cfg"
    HOME="$out/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 /usr/games/chocolate-doom \
        -iwad "$out/$1" -extraconfig "$out/endoom.cfg" -playdemo "$2" -nodraw -nosfx -nomusic \
        -nogui >"$out/chocolate.log" 2>&1 || status=$?
    [ "$status" = 0 ] || { tail -5 "$out/chocolate.log"; fail "chocolate-doom did not play $2 on the saved $1 (status $status)"; }
}
# dsdaplays WAD DEMO TICS [SWITCH ...]: dsda-doom plays DEMO on $out/WAD in a fresh $out/home (the
# folder its -levelstat writes to) for TICS tics ("[0-9]*": any), its output in $out/dsda.log.
dsdaplays() {
    local wad=$1 demo=$2 tics=$3 status=0
    shift 3
    rm -rf "$out/home" && mkdir -p "$out/home"
    (cd "$out/home" && HOME="$out/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 60 /usr/games/dsda-doom \
        -iwad "$out/$wad" -timedemo "$demo" -nodraw -nosound -nomusic -no_message_box "$@" \
        >"$out/dsda.log" 2>&1) || status=$?
    grep -q "Timed $tics gametics" "$out/dsda.log" && [ "$status" = 0 ] ||
        { tail -5 "$out/dsda.log"; fail "dsda-doom did not play $demo on the saved $wad (status $status)"; }
}
play() {
    local wad=$1 episode=$2 map=$3 complevel=${5:-}
    demo "$episode" "$map" "$out/idle.lmp" "${4:-0}"
    [ -n "$complevel" ] || chocolateplays "$wad" "$out/idle.lmp"
    if [ -x /usr/games/dsda-doom ]; then
        dsdaplays "$wad" "$out/idle.lmp" 35 ${complevel:+-complevel "$complevel"}
        ! grep -q -e "out-of-range" -e "Unknown Thing type" "$out/dsda.log" || fail "dsda-doom warned about the saved $wad"
    fi
}

# tics FILE EPISODE MAP RUN ... writes a version 1.9 demo with no monsters from runs of tics, each
# RUN "COUNT FORWARD BUTTONS" (2 in BUTTONS uses), then the end mark.
tics() {
    local file=$1 run count forward buttons tic
    { printf '\155\002'; printf "\\$(printf %03o "$2")\\$(printf %03o "$3")"
      printf '\000\000\000\001\000\001\000\000\000'; } >"$file"
    shift 3
    for run in "$@"; do
        read -r count forward buttons <<<"$run"
        tic="\\$(printf %03o "$forward")\\000\\000\\$(printf %03o "$buttons")"
        for _ in $(seq "$count"); do printf "$tic"; done >>"$file"
    done
    printf '\200' >>"$file"
}
# finishes WAD EPISODE MAP DEMO prints yes when dsda-doom, playing DEMO on $out/WAD, ends the level
# (its level statistics name it), else no; chocolate-doom, where installed, plays the demo to its
# end. It calls the test's fail when either engine does not end cleanly.
finishes() {
    local wad=$1 name
    name=$( [ "$2" = 0 ] && printf 'MAP%02d' "$3" || printf 'E%sM%s' "$2" "$3")
    chocolateplays "$wad" "$4"
    dsdaplays "$wad" "$4" "[0-9]*" -levelstat
    if grep -q "FINISHED: $name" "$out/dsda.log" && grep -q "^$name " "$out/home/levelstat.txt" 2>/dev/null; then
        echo yes
    else
        echo no
    fi
}
