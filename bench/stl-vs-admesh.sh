#!/usr/bin/env bash
# Times "strativa-cli info" against "admesh -c" on every shared model in one hyperfine run
# (Release build in build-bench/). Installs hyperfine when it is missing.
# Usage: bench/stl-vs-admesh.sh [MODELS_DIR]   (default: ../shared/models beside the repository)
set -euo pipefail
cd "$(dirname "$0")/.."
models=${1:-../shared/models}
./scripts/setup-deps.sh
if ! command -v hyperfine >/dev/null; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq && $SUDO apt-get install -y -qq hyperfine
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRATIVA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target strativa-cli
cli=$PWD/build-bench/strativa-cli

commands=()
for f in "$models"/*.stl; do
    name=$(basename "$f" .stl)
    commands+=(-n "strativa-cli $name" "$cli info '$f'" -n "admesh $name" "admesh -c '$f'")
done
exec hyperfine -N --warmup 3 --min-runs 10 --export-markdown build-bench/stl-vs-admesh.md \
    "${commands[@]}"
