#!/usr/bin/env bash
# Stands in for a DOOM engine in the tests: writes its name and arguments, one a line, to
# $TORVEK_RECORD/argv, and copies the WADs it is given with -iwad and -file to
# $TORVEK_RECORD/iwad.wad and file.wad (their paths to iwad.path and file.path). Then it prints
# $TORVEK_RECORD_OUTPUT (printf %b) and ends with status $TORVEK_RECORD_STATUS (0 when unset).
set -u
record=${TORVEK_RECORD:?}
printf '%s\n' "$0" "$@" >"$record/argv"
previous=""
for arg in "$@"; do
    case $previous in
        -iwad) cp "$arg" "$record/iwad.wad" && printf '%s\n' "$arg" >"$record/iwad.path" ;;
        -file) cp "$arg" "$record/file.wad" && printf '%s\n' "$arg" >"$record/file.path" ;;
    esac
    previous=$arg
done
printf '%b' "${TORVEK_RECORD_OUTPUT:-}"
exit "${TORVEK_RECORD_STATUS:-0}"
