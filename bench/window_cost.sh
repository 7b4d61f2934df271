#!/usr/bin/env bash
# What the real window costs on E1M1 of freedoom1.wad, TORVEK beside Eureka (another DOOM
# editor, Debian package eureka) when that is installed, in the same window size under a virtual
# X server, the two run in turn. Prints the median of each figure over the rounds, and the ratio:
#   pointer sweep   500 pointer moves over the map, 10 ms apart: processor use (% of one core)
#                   and the bursts of drawing the X server saw (presents)
#   idle            10 s with the map shown and no input: processor use and wake-ups a second
#   peak memory     VmHWM at the end
#   start           from starting the program to the last drawing of the first finished map
# Goals: sweep at most 0.3 of Eureka's, idle at most 0.2 % with at most 5 wake-ups a second,
# peak memory under 40 MB, start under 100 ms.
# Needs Xvfb, xdotool, a C compiler and the X damage and fixes headers (libxdamage-dev,
# libxfixes-dev), and Eureka for the comparison: the Debian packages missing are installed first.
# Usage: bench/window_cost.sh [rounds (3)] [torvek program (build/src/torvek)]
# WINDOW_COST_DISPLAYS="FIRST LAST" sets the X display numbers it may take (160 169).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-3}
torvek=${2:-$root/build/src/torvek}
wad=/usr/share/games/doom/freedoom1.wad
"$root/scripts/install-packages.sh" xvfb xdotool gcc libx11-dev libxdamage-dev libxfixes-dev freedoom eureka
[ -x "$torvek" ] || { echo "no $torvek: build first"; exit 1; }
[ -f "$wad" ] || { echo "freedoom1.wad is not installed (Debian package freedoom)"; exit 1; }
for tool in Xvfb xdotool cc; do
    command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }
done
work=$(mktemp -d)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
cc -O2 "$root/bench/window_probe.c" -o "$work/probe" -lX11 -lXdamage -lXfixes ||
    { echo "the probe needs libx11-dev, libxdamage-dev and libxfixes-dev"; exit 1; }
probe=$work/probe
eureka=$(command -v eureka || true)

display=""
for n in $(seq ${WINDOW_COST_DISPLAYS:-160 169}); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display number"; exit 1; }
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done

hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
switches() {  # voluntary and involuntary context switches of every thread
    cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'
}

# One run of one program: prints "sweep_cpu presents idle_cpu wakeups peak_mb start_ms".
runone() {
    local who=$1 dir=$work/$1.$2 pid wid t0 last
    mkdir -p "$dir/home"
    cp "$wad" "$dir/freedoom1.wad"
    chmod u+w "$dir/freedoom1.wad"
    t0=$(date +%s%N)
    if [ "$who" = torvek ]; then
        (cd "$dir" && exec "$torvek" freedoom1.wad < <(printf '1\n1\n') >console.log 2>&1) &
        pid=$!
        # The title goes on with the level's name, a mark while it is modified and the mode
        # running; the probe looks for a title that contains this.
        name="TORVEK - freedoom1.wad"
    else
        HOME=$dir/home "$eureka" -iwad "$dir/freedoom1.wad" -warp E1M1 >"$dir/console.log" 2>&1 &
        pid=$!
        name="Eureka"
    fi
    pids+=("$pid")
    "$probe" watch "$name" 1500 30000 >"$dir/watch.txt"
    wid=$(sed -n 's/^window //p' "$dir/watch.txt")
    last=$(sed -n 's/^last //p' "$dir/watch.txt")
    local start_ms=$(( (last - t0) / 1000000 ))
    if [ "$who" = eureka ]; then
        xdotool windowsize "$wid" 1280 960
        sleep 1.5
    fi
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    # Idle: the map shown, the pointer resting inside the window.
    xdotool mousemove --window "$wid" $((WIDTH / 2)) $((HEIGHT / 2))
    sleep 1
    local c0 s0 c1 s1
    c0=$(ticks "$pid"); s0=$(switches "$pid")
    sleep 10
    c1=$(ticks "$pid"); s1=$(switches "$pid")
    local idle wake
    idle=$(awk -v a="$c0" -v b="$c1" -v hz="$hz" 'BEGIN { printf "%.2f", 100 * (b - a) / hz / 10 }')
    wake=$(awk -v a="$s0" -v b="$s1" 'BEGIN { printf "%.1f", (b - a) / 10 }')
    # The sweep: 500 moves in rows across the middle of the window.
    local moves=() k x y
    for k in $(seq 0 499); do
        x=$(( WIDTH / 10 + (k % 50) * (WIDTH * 8 / 10) / 50 ))
        y=$(( HEIGHT / 5 + (k / 50) * (HEIGHT * 6 / 10) / 10 ))
        moves+=(mousemove --window "$wid" "$x" "$y" sleep 0.01)
    done
    "$probe" count "$wid" 6500 >"$dir/count.txt" &
    local counter=$! w0 w1
    sleep 0.2
    c0=$(ticks "$pid"); w0=$(date +%s%N)
    xdotool "${moves[@]}"
    sleep 0.2
    c1=$(ticks "$pid"); w1=$(date +%s%N)
    wait "$counter"
    local sweep presents peak
    sweep=$(awk -v a="$c0" -v b="$c1" -v hz="$hz" -v ns=$((w1 - w0)) 'BEGIN { printf "%.1f", 100 * (b - a) / hz / (ns / 1e9) }')
    presents=$(sed -n 's/^presents //p' "$dir/count.txt")
    peak=$(awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$sweep $presents $idle $wake $peak $start_ms"
}

# Checks on the side: the pointer's shape over an empty place, a thing and a vertex of E1M1.
cursorcheck() {
    local dir=$work/cursor pid wid
    mkdir -p "$dir"
    cp "$wad" "$dir/freedoom1.wad"
    chmod u+w "$dir/freedoom1.wad"
    (cd "$dir" && exec "$torvek" freedoom1.wad < <(printf '1\n1\n') >console.log 2>&1) &
    pid=$!
    pids+=("$pid")
    # By the process, not the title: the title names the level and the mode, and changes.
    wid=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1) || true
    [ -n "$wid" ] || { echo "the editor's window did not appear: $(tail -n 3 "$dir/console.log")"; exit 1; }
    sleep 1
    local scale=$(( $(xdotool getwindowgeometry --shell "$wid" | sed -n 's/^WIDTH=//p') / 640 ))
    local place
    for place in "empty 610 420" "thing 404 88" "vertex 446 37"; do
        set -- $place
        xdotool mousemove --window "$wid" $(($2 * scale + scale / 2)) $(($3 * scale + scale / 2))
        sleep 0.4
        echo "pointer over $1: $("$probe" cursor)"
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

: >"$work/torvek.txt"
: >"$work/eureka.txt"
echo "round program: sweep_cpu% presents idle_cpu% wakeups/s peak_MB start_ms"
for round in $(seq "$rounds"); do
    runone torvek "$round" | tee -a "$work/torvek.txt" | sed "s/^/$round torvek: /"
    if [ -n "$eureka" ]; then
        runone eureka "$round" | tee -a "$work/eureka.txt" | sed "s/^/$round eureka: /"
    fi
done
cursorcheck

median() {  # column of a results file
    awk -v c="$2" '{print $c}' "$1" | sort -g | awk '{v[NR] = $1} END { if (NR == 0) print "-"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
echo
echo "E1M1 of freedoom1.wad, window 1280 x 960 (Eureka: started at its own size, then set to it), medians of $rounds rounds"
printf '| %-34s | %10s | %10s | %16s |\n' figure TORVEK Eureka "TORVEK / Eureka"
printf '|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..36})" "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..12})" "$(printf -- '-%.0s' {1..18})"
row() {
    local t e r
    t=$(median "$work/torvek.txt" "$2")
    e=$( [ -n "$eureka" ] && median "$work/eureka.txt" "$2" || echo "-")
    r=$(awk -v t="$t" -v e="$e" 'BEGIN { if (e == "-" || e + 0 == 0) print "-"; else printf "%.2f", t / e }')
    printf '| %-34s | %10s | %10s | %16s |\n' "$1" "$t" "$e" "$r"
}
row "pointer sweep, % of one core" 1
row "presents during the sweep" 2
row "idle 10 s, % of one core" 3
row "idle wake-ups a second" 4
row "peak memory (VmHWM), MB" 5
row "start to the finished map, ms" 6
