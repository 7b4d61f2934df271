#!/usr/bin/env bash
# Formats the C and C++ files git tracks with clang-format and the tree's .clang-format.
#   scripts/format.sh                 formats every file in place
#   scripts/format.sh --check         changes nothing; lists every file that is not formatted, fails if any
#   scripts/format.sh --changed REV   changes nothing; fails if a line changed since REV is not formatted
# CI runs --check: the tree was formatted whole once, so any misformatted line is a new one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-packages.sh" clang-format
cd "$root"
mode=${1:-format}
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')
case "$mode" in
    format)
        clang-format -i --style=file "${files[@]}"
        ;;
    --check)
        bad=0
        for f in "${files[@]}"; do
            if ! clang-format --style=file --dry-run -Werror "$f" >/dev/null 2>&1; then
                echo "not formatted: $f (scripts/format.sh formats it)"
                bad=1
            fi
        done
        [ "$bad" = 0 ] && echo "format: all ${#files[@]} files are formatted"
        exit "$bad"
        ;;
    --changed)
        base=${2:?"--changed needs the revision to compare with"}
        diff=$(git diff -U0 --no-color "$base" -- '*.cpp' '*.h' '*.c' | clang-format-diff -p1 -style=file)
        if [ -n "$diff" ]; then
            echo "lines changed since $base that are not formatted:"
            echo "$diff"
            exit 1
        fi
        echo "format: the lines changed since $base are formatted"
        ;;
    *)
        echo "usage: scripts/format.sh [--check | --changed REV]" >&2
        exit 2
        ;;
esac
