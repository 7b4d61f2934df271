#!/usr/bin/env bash
# An include against the layers fails twice over: the build's check names both layers, and the
# compiler, given only the include roots of the lower layer, cannot find the header at all.
# Arguments: cmake, the check script, the C++ compiler, a scratch folder, then the include
# folders of torvek_level, "--", and those of torvek_view.
set -uo pipefail
cmake=$1 check=$2 compiler=$3 scratch=$4
shift 4
level_dirs=() view_dirs=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do level_dirs+=("-I$1"); shift; done
shift
while [ $# -gt 0 ]; do view_dirs+=("-I$1"); shift; done
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

rm -rf "$scratch" && mkdir -p "$scratch"

# The check on a small tree of its own: the layer's folder holds one file with one include.
# layer | its sub-folder ("" for none) | include | layers below | expected message ("" passes)
cases=(
  "level||view/status_line.h|platform|src/level/probe.cpp includes view/status_line.h: level may not include view"
  "level||session/edit_session.h|platform|level may not include session"
  "changefile||config/data_files.h|level,platform|changefile may not include config"
  "level||../view/status_line.h|platform|includes ../view/status_line.h: level reaches other layers only by their names"
  "level||platform/system/heap_check.h|platform|"
  "level||level/wad.h|platform|"
  "view||session/edit_session.h|session,config,level,platform|"
  "level||vector|platform|"
  "platform|screen|platform/services/mouse.h||src/platform/screen/probe.cpp includes platform/services/mouse.h: platform/screen may not include platform/services"
  "platform|system|platform/screen/backend.h||platform/system may not include platform/screen"
  "platform|services|platform/backends/sdl_backend.h||platform/services may not include platform/backends"
  "platform|backends|platform/screen/key_codes.h||"
  "platform|services|platform/system/heap_check.h||"
)
subs="system=|screen=system|services=system,screen|backends=system,screen"
n=0
for row in "${cases[@]}"; do
  IFS='|' read -r layer sub header below expected <<<"$row"
  n=$((n + 1))
  tree=$scratch/case$n
  for folder in level view session config changefile platform/system platform/screen platform/services platform/backends; do
    mkdir -p "$tree/src/$folder"
  done
  dir=$tree/src/$layer${sub:+/$sub}
  printf '#include "%s"\n' "$header" >"$dir/probe.cpp"
  sublayers=""
  [ "$layer" = platform ] && sublayers=$subs
  out=$("$cmake" -DLAYER="$layer" -DLAYER_DIR="$tree/src/$layer" -DALLOWED="$below" -DSUBLAYERS="$sublayers" \
        -P "$check" 2>&1)
  status=$?
  if [ -z "$expected" ]; then
    [ $status -eq 0 ] || fail "$layer${sub:+/$sub} including $header was refused: $out"
  else
    [ $status -ne 0 ] || fail "$layer${sub:+/$sub} including $header passed"
    grep -qF -- "$expected" <<<"$out" || fail "$layer${sub:+/$sub} including $header said: $out"
  fi
done

# The compiler: a file of the level layer, with the level library's include folders, cannot
# reach the view's status line; with the view library's it can, and level's own headers and
# the platform's are found with level's.
mkdir -p "$scratch/src/level"
probe=$scratch/src/level/probe.cpp
printf '#include "view/status_line.h"\n' >"$probe"
out=$("$compiler" -std=c++20 -fsyntax-only "${level_dirs[@]}" "$probe" 2>&1) &&
  fail "a level file including view/status_line.h compiled"
grep -q "view/status_line.h: No such file" <<<"$out" || fail "the compiler said: $out"
"$compiler" -std=c++20 -fsyntax-only "${view_dirs[@]}" "$probe" ||
  fail "the view's include folders do not reach view/status_line.h"
printf '#include "level/wad.h"\n#include "platform/system/heap_check.h"\n' >"$probe"
"$compiler" -std=c++20 -fsyntax-only "${level_dirs[@]}" "$probe" ||
  fail "level's include folders do not reach its own and the platform's headers"
printf '#include "testing/scripted_backend.h"\n' >"$probe"
"$compiler" -std=c++20 -fsyntax-only "${level_dirs[@]}" "$probe" 2>/dev/null &&
  fail "level's include folders reach the test support"

[ $failures -eq 0 ] && echo "every include against the layers refused, every other kept"
exit $((failures > 0))
