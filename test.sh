#!/usr/bin/env bash
# Installs what is missing, builds everything (warnings are errors) and runs every test through
# ctest, the format check included.
#   ./test.sh [CTEST ARGS]             the normal build (build-tests/)
#   ./test.sh --sanitize [CTEST ARGS]  the same suite built with AddressSanitizer and
#                                      UndefinedBehaviorSanitizer (build-sanitize/); any report
#                                      fails the test that caused it
set -euo pipefail
cd "$(dirname "$0")"
./scripts/setup-deps.sh
build=build-tests
extra=(-DSTRATIVA_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
    shift
    build=build-sanitize
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    extra=(-DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
           -DSTRATIVA_BUILD_BENCH=OFF)
    export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
cmake --build "$build"
cd "$build"
exec ctest --output-on-failure -j"$(nproc)" "$@"
