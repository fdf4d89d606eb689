#!/usr/bin/env bash
# Builds the generation-run benchmark in Release (build-bench/) and runs it on a private
# two-screen Xvfb with a private HOME. Argument: an STL model (default benchy.stl of the shared
# models folder).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRATIVA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target bench_gradientrun
exec tests/support/run-test.sh tests/support/with-display.sh ./build-bench/bench/bench_gradientrun "$@"
