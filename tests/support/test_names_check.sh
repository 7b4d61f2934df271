#!/usr/bin/env bash
# Fails when a test name ctest lists carries GoogleTest's printed parameter ("# GetParam() = ...")
# or is too wide to read on one line: a parameterised suite without names for its cases, or
# discovery that keeps the values. Usage: test_names_check.sh CMAKE BUILD_DIR
set -euo pipefail
ctest=$(dirname "$1")/ctest
[ -x "$ctest" ] || ctest=ctest
names=$("$ctest" --test-dir "$2" -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$names" ] || { echo "FAIL: ctest lists no tests in $2"; exit 1; }
bad=$(grep -F 'GetParam()' <<<"$names" || true)
[ -z "$bad" ] || { echo "FAIL: names with their parameter's bytes:"; head -n 5 <<<"$bad"; exit 1; }
wide=$(awk 'length > 160' <<<"$names")
[ -z "$wide" ] || { echo "FAIL: names over 160 characters:"; head -n 5 <<<"$wide"; exit 1; }
echo "every listed test name is plain and at most 160 characters"
