#!/bin/sh
# The save of freedoom2.wad's largest map with a node build beside zdbsp alone on it, and the two
# ways of writing a group that changed size (journal in place, or a new WAD renamed over the old),
# each a hundred saves: medians of five runs, and the WAD's size before and after.
# Usage: bench/nodes/level_save.sh [BUILD_DIR]
set -eu
build=${1:-build}
exec "$build/bench/torvek_bench" \
    --benchmark_filter='BM_ZdbspAloneLargestMap|BM_BuildNodesLargestMap|BM_SaveWithNodeBuildLargestMap|BM_GroupSave' \
    --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
