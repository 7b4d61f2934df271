#!/usr/bin/env bash
# Prints what the editor does with a WAD whose header claims a directory far larger than memory:
# its exit status, its message, the time and the peak memory (goal: refused with a message, in
# well under a second, with no more memory than the program takes to start).
# Usage: bench/level/huge_directory.sh [path to torvek]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
torvek=${1:-$root/build/src/torvek}
work=$(mktemp -d)
display=""
for n in $(seq 741 760); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free X display number in :741 to :760"; exit 1; }
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
export TORVEK_DATA_DIR=$root/data

# A 32 GiB file holding nothing but its 12-byte header: the blocks are never written, so it takes
# no room on the disk.
sparse() {  # name entries offset
    printf 'PWAD' >"$work/$1"
    python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<ii", int(sys.argv[1]), int(sys.argv[2])))' \
        "$2" "$3" >>"$work/$1"
    truncate -s 32G "$work/$1"
}
sparse most.wad 2147483647 12
sparse inside.wad 33554432 12
sparse largest.wad 1048576 12

for wad in most.wad inside.wad largest.wad; do
    cd "$work"
    set +e
    /usr/bin/time -v -o time.txt "$torvek" "$wad" </dev/null >out.txt 2>&1
    status=$?
    set -e
    rss=$(awk -F': ' '/Maximum resident set size/ {print $2}' time.txt)
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' time.txt)
    message=$(grep -a "is not a WAD\|Out of memory\|terminate\|bad_alloc" out.txt | head -1 || true)
    echo "$wad: status $status, $wall wall, peak $rss kB: ${message:-(no message)}"
done
