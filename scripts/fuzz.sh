#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and runs each for a while (seconds, default 120)
# in a scratch folder; a finding stops the run with its input saved there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-120}
"$root/scripts/install-packages.sh" clang libclang-rt-14-dev cmake pkg-config libsdl2-dev
build=${TORVEK_FUZZ_BUILD_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DTORVEK_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target block_coder_fuzzer change_file_fuzzer deu_import_fuzzer
work=$(mktemp -d)
cd "$work"
for target in block_coder_fuzzer change_file_fuzzer deu_import_fuzzer; do
    mkdir -p "corpus-$target"
    echo "== $target for $seconds s (in $work)"
    "$build/fuzz/$target" -max_total_time="$seconds" -max_len=70000 "corpus-$target" 2>&1 | tail -n 3
done
