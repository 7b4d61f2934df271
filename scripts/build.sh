#!/usr/bin/env bash
# Configures and builds TORVEK. TORVEK_BUILD_DIR picks the build folder (default build);
# TORVEK_SANITIZE=1 builds with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TORVEK_BUILD_DIR:-$root/build}
sanitize=${TORVEK_SANITIZE:-0}
"$root/scripts/install-packages.sh" build-essential cmake pkg-config libsdl2-dev googletest \
    libgtest-dev libbenchmark-dev liblz4-dev
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "$sanitize" = 1 ]; then
    flags=(-DCMAKE_BUILD_TYPE=Debug -DTORVEK_SANITIZE=ON -DTORVEK_BENCHMARKS=OFF)
fi
cmake -S "$root" -B "$build" "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
