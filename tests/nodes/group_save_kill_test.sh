#!/usr/bin/env bash
# A save of a level whose geometry changed (freedoom2.wad's MAP01, nodes built by zdbsp, the
# group grown and moved) killed by strace at every write, flush and removal it makes in turn:
# once the journal is dealt with as the start-up deals with it, the WAD must be byte for byte the
# one before the save or the one after it. Exits 77 when strace, zdbsp or the WAD is missing.
# Usage: group_save_kill_test.sh PROBE WORKDIR
set -u
probe=$(realpath "$1")
out=$2
wad=/usr/share/games/doom/freedoom2.wad
for tool in strace zdbsp; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
[ -f "$wad" ] || { echo "SKIP: $wad is not installed"; exit 77; }
fail() { echo "FAIL: $*"; exit 1; }
# LeakSanitizer cannot work under ptrace and would fail a sanitizer build's probe at its end.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
rm -rf "$out" && mkdir -p "$out" && cd "$out" || exit 1
cp "$wad" before.wad && cp "$wad" after.wad
"$probe" save after.wad || fail "the save itself failed"
cmp -s before.wad after.wad && fail "the save changed nothing"

total=0
for call in write pwrite64 fsync ftruncate unlink; do
    befores=0 afters=0 builds=0
    for n in $(seq 1 400); do
        rm -f torvek-*.journal*
        cp before.wad f.wad
        status=0
        # The shell's own "Killed" line goes nowhere: the status says it.
        (strace -f -o /dev/null -e trace="$call" -e inject="$call":signal=KILL:when="$n" "$probe" save f.wad \
            >probe.log 2>&1; exit $?) 2>/dev/null || status=$?
        # The n-th call was never made: the save ran to its end, and every kill point is done.
        if [ "$status" = 0 ]; then
            cmp -s f.wad after.wad || fail "a save strace did not kill left another WAD"
            break
        fi
        # strace follows zdbsp too: a zdbsp killed is a failed build, which writes nothing.
        if [ "$status" = 1 ] && grep -q "nodes could not be built" probe.log; then
            cmp -s f.wad before.wad || fail "a save whose node build was killed at $call $n changed the WAD"
            ls torvek-*.journal >/dev/null 2>&1 && fail "a save whose node build was killed left a journal"
            builds=$((builds + 1))
            continue
        fi
        [ "$status" = 137 ] || { cat probe.log; fail "the save ended with status $status at $call $n, not killed"; }
        "$probe" recover f.wad >recover.log 2>&1 || { cat recover.log; fail "the journal of the save killed at $call $n was not dealt with"; }
        ls torvek-*.journal >/dev/null 2>&1 && fail "a journal stayed after the recovery ($call $n)"
        if cmp -s f.wad before.wad; then
            befores=$((befores + 1))
        elif cmp -s f.wad after.wad; then
            afters=$((afters + 1))
        else
            fail "killed at $call $n: the WAD is neither as before nor as after the save"
        fi
    done
    [ $((befores + afters)) -gt 0 ] || [ "$call" = ftruncate ] || fail "no $call was killed"
    echo "$call: $((befores + afters + builds)) kill points, $builds in zdbsp (nothing written), $befores leave the WAD as before, $afters as after"
    total=$((total + befores + afters + builds))
done
echo "$total kills of the group save, each leaving the WAD as before or as after"
