#!/usr/bin/env bash
# Builds the shading benchmark in Release (build-bench/) and runs it on one core. Installs Google
# Benchmark when it is missing. Extra arguments go to the benchmark program.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup-deps.sh
if ! dpkg-query -W -f='${Status}' libbenchmark-dev 2>/dev/null | grep -q "install ok installed"; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq && $SUDO apt-get install -y -qq libbenchmark-dev
fi
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSTRATIVA_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j"$(( $(nproc) < 8 ? $(nproc) : 8 ))" --target bench_gradient
exec taskset -c 0 ./build-bench/bench/bench_gradient "$@"
