#!/usr/bin/env bash
# Prints how much of one core the real window uses while nobody touches it (goal: under 3%).
# Usage: bench/idle_cpu.sh [path to sdl_window_probe] [seconds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
probe=${1:-$root/build/tests/sdl_window_probe}
seconds=${2:-10}
display=""
for n in $(seq 141 190); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $probepid $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
"$probe" >/dev/null 2>&1 &
probepid=$!
timeout 20 xdotool search --sync --onlyvisible --pid "$probepid" >/dev/null
sleep 1
ticks() { awk '{print $14 + $15}' "/proc/$probepid/stat"; }
hz=$(getconf CLK_TCK)
t0=$(ticks)
sleep "$seconds"
t1=$(ticks)
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "idle window: %.2f%% of one core over %d s\n", 100 * (b - a) / hz / s, s }'
