#!/bin/sh
# clang-tidy (the checks of .clang-tidy) over the program's own sources: every folder but tests/
# and the generated code. Uses the compile database of a configured build folder (default
# build-tests). Exit status 1 when any check warns.
#   scripts/tidy.sh [build-folder] [jobs]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-tests"}
jobs=${2:-8}
[ -f "$build/compile_commands.json" ] || { echo "no $build/compile_commands.json: configure first" >&2; exit 2; }
folders='app|bench|cli|gui|meshcore|model|printer|printing|projector|scene|settings|slicer|tools'
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -p "$build" -j "$jobs" -quiet "^$root/($folders)/.*\.cpp\$" >"$log" 2>&1 || true
if grep -E '(warning|error): ' "$log" | grep -v '^Suppressed' >/dev/null; then
    grep -E -A3 '(warning|error): ' "$log" >&2
    exit 1
fi
echo "clang-tidy: clean"
