#!/usr/bin/env bash
# A small mutation run: each plausible fault of a table (scripts/mutations.txt) is made in a
# scratch copy of the repository, which is built and tested, then put back. For each fault it
# prints the tests that caught it (the first five; all of them in the logs of a kept scratch
# folder), "SURVIVED" when every test passed, or "BUILD FAILED" (not a valid fault, left out of
# the share), and at the end the share of valid faults caught.
#
#   scripts/mutate.sh [-t TABLE] [-w DIR] [--window-tests] [ROW ...]
#
#   -t TABLE        the table of faults (default scripts/mutations.txt; its format is at its top)
#   -w DIR          the scratch folder, kept afterwards: a second run there rebuilds only what
#                   changed (default: a new temporary folder, removed at the end)
#   --window-tests  also run the tests that drive the real window under Xvfb (*_window_end_to_end),
#                   which are left out by default: each takes minutes, times the number of faults
#   ROW ...         run only these rows of the table (numbered from 1 as the run prints them)
#
# TORVEK_MUTATE_JOBS sets the parallel jobs of the build and of ctest (default 6). The copy is
# made from the working tree, uncommitted changes included; the checkout is never written.
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true  # '&' in a replacement is a plain character

root=$(cd "$(dirname "$0")/.." && pwd)
table=$root/scripts/mutations.txt
scratch=
keep=0
window=0
rows=()
while [ $# -gt 0 ]; do
    case $1 in
        -t) table=$(cd "$(dirname "$2")" && pwd)/$(basename "$2"); shift 2 ;;
        -w) scratch=$2; keep=1; shift 2 ;;
        --window-tests) window=1; shift ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
        -*) echo "mutate.sh: unknown option $1" >&2; exit 2 ;;
        *) rows+=("$1"); shift ;;
    esac
done
jobs=${TORVEK_MUTATE_JOBS:-6}
[ -f "$table" ] || { echo "mutate.sh: no table $table" >&2; exit 2; }

if [ -z "$scratch" ]; then
    scratch=$(mktemp -d "${TMPDIR:-/tmp}/torvek-mutate.XXXXXX")
    trap 'rm -rf "$scratch"' EXIT
fi
mkdir -p "$scratch"
scratch=$(cd "$scratch" && pwd)
case $scratch/ in "$root"/*) echo "mutate.sh: the scratch folder must lie outside the checkout" >&2; exit 2 ;; esac
tree=$scratch/tree
build=$scratch/build
logs=$scratch/logs
mkdir -p "$tree" "$build" "$logs"

# ---- the copy: only files whose bytes differ are written, so the build stays incremental ----
declare -A wanted=()
while IFS= read -r -d '' f; do
    [ -f "$root/$f" ] || continue  # deleted in the working tree
    wanted[$f]=1
    if ! cmp -s "$root/$f" "$tree/$f"; then
        mkdir -p "$(dirname "$tree/$f")"
        cp "$root/$f" "$tree/$f"
    fi
done < <(git -C "$root" ls-files -z --cached --others --exclude-standard)
while IFS= read -r -d '' f; do
    f=${f#"$tree"/}
    [ -n "${wanted[$f]:-}" ] || rm -f "$tree/$f"
done < <(find "$tree" -type f -print0)

# ---- the table ----
count_of() {  # how often $2 occurs in $1
    local hay=$1 n=0
    while [[ $hay == *"$2"* ]]; do hay=${hay#*"$2"}; n=$((n + 1)); done
    echo "$n"
}
files=() olds=() news=() lines=()
lineno=0
bad=0
while IFS= read -r row || [ -n "$row" ]; do
    lineno=$((lineno + 1))
    [[ -z ${row//[[:space:]]/} || $row == \#* ]] && continue
    if [[ $row != *" @@ "* ]]; then
        echo "$table:$lineno: not FILE @@ TEXT @@ REPLACEMENT" >&2; bad=1; continue
    fi
    file=${row%% @@ *}
    rest=${row#* @@ }
    if [[ $rest == *" @@ "* ]]; then
        old=${rest%% @@ *}
        new=${rest#* @@ }
    elif [[ $rest == *" @@" ]]; then
        old=${rest% @@}
        new=
    else
        echo "$table:$lineno: no replacement" >&2; bad=1; continue
    fi
    if [[ $new == *" @@ "* ]]; then echo "$table:$lineno: more than three fields" >&2; bad=1; continue; fi
    if [ ! -f "$tree/$file" ]; then echo "$table:$lineno: no file $file" >&2; bad=1; continue; fi
    IFS= read -r -d '' content < "$tree/$file" || true
    n=$(count_of "$content" "$old")
    if [ "$n" != 1 ]; then
        echo "$table:$lineno: the text occurs $n times in $file, not once: $old" >&2; bad=1; continue
    fi
    before=${content%%"$old"*}
    newlines=${before//[!$'\n']/}
    files+=("$file") olds+=("$old") news+=("$new") lines+=($(( ${#newlines} + 1 )))
done < "$table"
[ "$bad" = 0 ] || exit 2
total=${#files[@]}
[ "$total" -gt 0 ] || { echo "mutate.sh: the table holds no fault" >&2; exit 2; }
if [ ${#rows[@]} -eq 0 ]; then
    for ((i = 1; i <= total; i++)); do rows+=("$i"); done
fi
for r in "${rows[@]}"; do
    [[ $r =~ ^[0-9]+$ ]] && [ "$r" -ge 1 ] && [ "$r" -le "$total" ] ||
        { echo "mutate.sh: no row $r (the table has $total)" >&2; exit 2; }
done

# ---- build and test ----
exclude=()
if [ "$window" = 0 ]; then
    exclude=(-E '_window_end_to_end$')
    echo "The window tests (*_window_end_to_end, under Xvfb) are left out; --window-tests runs them too."
fi
buildtree() {  # $1: log file
    cmake -S "$tree" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTORVEK_BENCHMARKS=OFF >"$1" 2>&1 &&
        cmake --build "$build" -j "$jobs" >>"$1" 2>&1
}
# The names of the tests that failed, one a line; status 2 when ctest itself failed to run.
runtests() {  # $1: log file
    local status=0
    ctest --test-dir "$build" -j "$jobs" "${exclude[@]}" >"$1" 2>&1 || status=$?
    if [ "$status" != 0 ] && ! grep -q '^The following tests FAILED:' "$1"; then return 2; fi
    sed -n '/^The following tests FAILED:/,$p' "$1" | sed -nE 's/^[[:space:]]+[0-9]+ - (.+) \([^()]*\)$/\1/p'
}

echo "Scratch copy: $tree ($( [ "$keep" = 1 ] && echo kept || echo removed at the end))"
echo "Building the unchanged copy..."
if ! buildtree "$logs/baseline-build.log"; then
    echo "The unchanged copy does not build: see $logs/baseline-build.log" >&2; tail -20 "$logs/baseline-build.log" >&2; exit 1
fi
failing=$(runtests "$logs/baseline-test.log") || { echo "ctest did not run: see $logs/baseline-test.log" >&2; exit 1; }
if [ -n "$failing" ]; then
    echo "Tests fail on the unchanged copy, so no fault can be judged:" >&2; echo "$failing" >&2; exit 1
fi
echo "The unchanged copy builds and passes."
echo

caught=0 survived=0 broken=0
summary=()
for r in "${rows[@]}"; do
    i=$((r - 1))
    file=${files[$i]} old=${olds[$i]} new=${news[$i]}
    where="$file:${lines[$i]}"
    printf '[%2d/%d] %s: "%s" -> "%s"\n' "$r" "$total" "$where" "$old" "$new"
    start=$SECONDS
    IFS= read -r -d '' original < "$tree/$file" || true
    printf '%s' "${original/"$old"/"$new"}" > "$tree/$file"
    result=
    if ! buildtree "$logs/row-$r-build.log"; then
        result="BUILD FAILED"
        broken=$((broken + 1))
    elif ! failing=$(runtests "$logs/row-$r-test.log"); then
        result="BUILD FAILED (ctest did not run)"
        broken=$((broken + 1))
    elif [ -z "$failing" ]; then
        result="SURVIVED"
        survived=$((survived + 1))
    else
        n=$(printf '%s\n' "$failing" | wc -l)
        shown=$(printf '%s\n' "$failing" | head -5 | paste -sd, - | sed 's/,/, /g')
        [ "$n" -gt 5 ] && shown="$shown and $((n - 5)) more"
        result="caught by $n: $shown"
        caught=$((caught + 1))
    fi
    # Put back; the file's new time makes the next build recompile it.
    printf '%s' "$original" > "$tree/$file"
    printf '        %s (%ds)\n' "$result" $((SECONDS - start))
    summary+=("$(printf '%3d  %-44s %s' "$r" "$where" "$result")")
done

echo
echo "Summary:"
printf '%s\n' "${summary[@]}"
valid=$((caught + survived))
echo
if [ "$valid" -gt 0 ]; then
    share=$(awk -v c="$caught" -v v="$valid" 'BEGIN { printf "%.1f", 100 * c / v }')
    echo "Caught $caught of $valid valid faults ($share%); $survived survived; $broken did not build."
else
    echo "No valid fault: $broken did not build."
fi
[ "$keep" = 1 ] && echo "Logs: $logs"
exit 0
