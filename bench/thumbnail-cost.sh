#!/usr/bin/env bash
# What the thumbnail costs `strativa-cli slice`: builds a Release strativa-cli (build-bench/) and
# times slices with and without a display in interleaved rounds, inside a private one-screen Xvfb
# (tests/support/with-display.sh), on Mesa's software renderer. See bench/thumbnail-cost.py for
# the table and the arguments after the display:
#   bench/thumbnail-cost.sh [ROUNDS [LAYER [MODEL.stl ...]]]     (21 rounds at 37.5 µm by default)
#   THUMBNAIL_CASES="lp15=LP_NUM_THREADS=15" bench/thumbnail-cost.sh   (more cases with a display)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRATIVA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(( $(nproc) < 6 ? $(nproc) : 6 ))" --target strativa-cli >/dev/null
export STRATIVA_TEST_TMP="${TMPDIR:-/tmp}"
# shellcheck disable=SC2016
exec ./tests/support/with-display.sh --one-screen \
    sh -c 'exec python3 bench/thumbnail-cost.py build-bench/strativa-cli "$DISPLAY" "$@"' sh "$@"
