#!/usr/bin/env bash
# Builds TORVEK and runs every test, the real-window test under a virtual X server included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-packages.sh" xvfb xdotool imagemagick x11-utils freedoom freedm zdbsp chocolate-doom \
    prboom-plus groff-base man-db desktop-file-utils strace
"$root/scripts/build.sh"
build=${TORVEK_BUILD_DIR:-$root/build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
