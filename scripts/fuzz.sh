#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer
# on) and runs every target for a while (seconds, default 120), several at once. Each target's
# corpus grows in build-fuzz/corpus/TARGET, from seeds made afresh out of freedoom1.wad,
# freedoom2.wad and data/, with the dictionary fuzz/TARGET.dict where there is one. A finding fails the run: the input that caused it is kept in
# build-fuzz/findings/TARGET/ and its path printed; replay it with build-fuzz/fuzz/TARGET FILE.
# TORVEK_FUZZ_JOBS sets how many targets run at once (default 8), TORVEK_FUZZ_BUILD_DIR the
# build folder, TORVEK_FUZZ_BUILD_JOBS the compiler's parallel jobs (default: one per core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
jobs=${TORVEK_FUZZ_JOBS:-8}
"$root/scripts/install-packages.sh" clang libclang-rt-14-dev cmake pkg-config libsdl2-dev freedoom
build=${TORVEK_FUZZ_BUILD_DIR:-$root/build-fuzz}
# The longest input each target is given: a few times its largest seed (pictures: the largest
# picture the seed maker takes, 40000 bytes).
declare -A maxlen=([block_coder_fuzzer]=70000 [change_file_fuzzer]=70000 [deu_import_fuzzer]=70000
                   [wad_level_fuzzer]=20000 [picture_fuzzer]=40000 [config_files_fuzzer]=16384
                   [startup_fuzzer]=20000 [save_journal_fuzzer]=20000
                   [built_group_fuzzer]=120000 [pnames_fuzzer]=16384 [texture_lump_fuzzer]=100000
                   [patch_fuzzer]=40000 [texture_wad_fuzzer]=60000 [action_list_fuzzer]=40000
                   [check_command_fuzzer]=120000 [map_check_fuzzer]=70000)
targets=(block_coder_fuzzer change_file_fuzzer deu_import_fuzzer wad_level_fuzzer picture_fuzzer
         config_files_fuzzer startup_fuzzer save_journal_fuzzer built_group_fuzzer pnames_fuzzer
         texture_lump_fuzzer patch_fuzzer texture_wad_fuzzer action_list_fuzzer check_command_fuzzer
         map_check_fuzzer)
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DTORVEK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "${TORVEK_FUZZ_BUILD_JOBS:-$(nproc)}" --target "${targets[@]}" fuzz_seed_maker sanitizer_probe
# The targets are only as good as the checks they run under: a byte written past a heap block
# and a signed overflow must each end a program with the sanitizer's report.
probe() {  # fault, the sanitizer's words for it
    local report
    if report=$("$build/fuzz/sanitizer_probe" "$1" 2>&1) || ! grep -q "$2" <<<"$report"; then
        echo "The fuzz build does not stop at a fault it is meant to catch ($1):"
        echo "$report" | head -n 5
        exit 1
    fi
}
probe heap "heap-buffer-overflow"
probe ub "signed integer overflow"

seeds="$build/seeds"
rm -rf "$seeds"
iwad=/usr/share/games/doom/freedoom1.wad
doom2=/usr/share/games/doom/freedoom2.wad
if [ -f "$iwad" ]; then
    # It fails when a reader refuses one of the real files it made: those seeds would teach nothing.
    "$build/fuzz/fuzz_seed_maker" "$iwad" "$root/data" "$seeds" $( [ -f "$doom2" ] && echo "$doom2" )
    # The built-group reader starts from the real level groups of those WADs, nodes and all.
    mkdir -p "$seeds/built_group_fuzzer"
    cp "$seeds/wad_level_fuzzer/"*.wad "$seeds/built_group_fuzzer/"
else
    echo "warning: $iwad is missing; the targets start without its seeds"
fi
# The targets' scratch folders, on a RAM disk where there is one; gone when this script ends,
# even when a finding stopped a target before it could remove its own.
scratch=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/torvek-fuzz-run-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
logs="$build/logs"
mkdir -p "$logs"

run() {
    local target=$1
    local corpus="$build/corpus/$target" findings="$build/findings/$target" dict=()
    [ -f "$root/fuzz/$target.dict" ] && dict=(-dict="$root/fuzz/$target.dict")
    mkdir -p "$corpus" "$findings" "$seeds/$target" "$scratch/$target"
    # Some targets write their files into the current folder: each runs in a folder of its own.
    cd "$scratch/$target"
    TORVEK_FUZZ_SCRATCH="$scratch" "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 \
        -rss_limit_mb=3072 -max_len="${maxlen[$target]}" -print_final_stats=1 "${dict[@]}" \
        -artifact_prefix="$findings/" "$corpus" "$seeds/$target" >"$logs/$target.log" 2>&1
}

echo "== ${#targets[@]} targets for $seconds s each, $jobs at once (logs in $logs)"
declare -A target_of status
finish() {  # waits for one target to end and keeps its status
    local done_pid code=0
    wait -n -p done_pid || code=$?
    status[${target_of[$done_pid]}]=$code
}
running=0
for target in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        finish
        running=$((running - 1))
    fi
    run "$target" &
    target_of[$!]=$target
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    finish
    running=$((running - 1))
done
failed=0
for target in "${targets[@]}"; do
    log="$logs/$target.log"
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    took=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    # Coverage at the end, as libFuzzer counts it: edges (cov) and features (ft).
    cov=$(grep -E '^#[0-9]+' "$log" | tail -n 1 | sed -n 's/.*cov: \([0-9]*\) ft: \([0-9]*\).*/cov \1, ft \2/p')
    if [ "${status[$target]}" -eq 0 ]; then
        printf '%-22s ok     %8s runs in %3s s, %6s inputs/s, %s\n' "$target" "${runs:-?}" "${took:-?}" "${rate:-?}" "${cov:-cov ?}"
    else
        failed=1
        printf '%-22s FAILED (status %s)\n' "$target" "${status[$target]}"
        grep -E "broken promise|ERROR: |SUMMARY: |runtime error" "$log" | head -n 5 | sed 's/^/    /'
        for input in "$build/findings/$target"/*; do
            [ -e "$input" ] && echo "    input kept: $input"
        done
        echo "    log: $log"
    fi
done
exit "$failed"
