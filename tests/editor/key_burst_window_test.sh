#!/usr/bin/env bash
# A burst of keys in a real window under a virtual X server, on a copy of freedoom1.wad: 1,000
# keys that are no command ('x') sent at once, with no delay between them, and 'q' behind them.
# Keys that cost the editor nearly nothing measure the waiting alone: a poll that waits behind
# each key costs 10 ms or more a key, however fast the machine, while reading them costs little
# even on a loaded one.
# The editor reads one key a pass; the 'q' is read only after all the others, so its farewell
# on the console says when the whole burst was handled. That must take a few seconds at most.
set -euo pipefail
torvek=$1
out=$2
. "$(dirname "$0")/../support/xvfb_display.sh"
. "$(dirname "$0")/../support/editor_window.sh"
copywad freedoom1.wad

startxvfb 841 890

fail() { echo "FAIL: $*"; echo "--- console"; tail -20 "$out/console.log"; exit 1; }
starteditor freedoom1.wad "1\n1\n"
sleep 1

keys=()
for _ in $(seq 1000); do keys+=(x); done
start=$(date +%s%N)
xdotool key --window "$wid" --delay 0 "${keys[@]}" q
sent=$(date +%s%N)
# Up to 60 s, so that a slow run is measured and reported rather than cut off.
for _ in $(seq 600); do grep -q "Thank you for using TORVEK" "$out/console.log" && break; sleep 0.1; done
grep -q "Thank you for using TORVEK" "$out/console.log" || fail "the 'q' behind the burst was not read within 60 s"
done=$(date +%s%N)
ms=$(( (done - sent) / 1000000 ))
echo "1,000 keys and 'q': sent in $(( (sent - start) / 1000000 )) ms, all read $ms ms after the last was sent"
# How fast xdotool sends depends on the machine's load; what the editor adds after the last key
# does not. A poll that waits behind each key left 11 s to go here; a sound one, a tenth of one.
[ "$ms" -le 4000 ] || fail "the burst took $ms ms to handle after it was sent, more than 4 s"

for _ in 1 2 3 4 5; do
    xdotool click --window "$wid" 1 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$pid" 2>/dev/null || break
done
kill -0 "$pid" 2>/dev/null && fail "the editor did not end on the click after its farewell"
wait "$pid" || fail "the editor exited with an error"
pid=""
echo "key burst: every key was read without waiting behind a sleep"
