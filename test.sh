#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings are errors) and runs every test through
# ctest, the format check included.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-deps.sh
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSTRATIVA_WERROR=ON >/dev/null
cmake --build build-tests
cd build-tests
exec ctest --output-on-failure -j"$(nproc)" "$@"
