#!/usr/bin/env bash
# Builds the scene viewer benchmark in Release (build-bench/) and runs it inside a private Xvfb
# (tests/support/with-display.sh), on Mesa's software renderer. Models of the shared folder other
# than benchy and benchy5 may be named: bench/bench-viewer.sh bunny counter
# STRATIVA_BENCH_RUNS=9 takes medians of more runs (3 by default); STRATIVA_BENCH_MODES=automatic
# times only the automatic drawing (single,automatic by default); STRATIVA_BENCH_NO_DIALOG=1 opens
# the model as the command line does, without the file dialog's time for the workers' set-up.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRATIVA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target bench_viewer strativa-cli
export STRATIVA_TEST_TMP="${TMPDIR:-/tmp}"
exec ./tests/support/with-display.sh ./build-bench/bench/bench_viewer "$@"
