#!/usr/bin/env bash
# Runs one libFuzzer target for a number of seconds:  bench/fuzz.sh NAME SECONDS [WORKERS]
#   NAME     stlreader | package | settings | layerimages | updatereply
#   SECONDS  total run time (libFuzzer -max_total_time)
#   WORKERS  parallel fuzzing processes (default 2; libFuzzer -fork)
# Builds the targets with clang, -fsanitize=fuzzer + AddressSanitizer + UndefinedBehaviorSanitizer
# (every UB report is fatal), in build-fuzz/ beside the other build folders, seeded from
# bench/fuzz/seeds/NAME/. A crash, a leak, an input that takes over 1 s or a process over 1 GiB
# of memory ends the run with exit 1 and leaves the input in build-fuzz/artifacts/NAME/; each such
# input becomes a regression row of the unit tests. Installs clang and its runtime if missing.
set -euo pipefail
cd "$(dirname "$0")/.."

name="${1:-}"
seconds="${2:-}"
workers="${3:-2}"
case "$name" in
    stlreader|package|settings|layerimages|updatereply) ;;
    *) echo "usage: bench/fuzz.sh stlreader|package|settings|layerimages|updatereply SECONDS [WORKERS]" >&2
       exit 2 ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "bench/fuzz.sh: SECONDS must be a number" >&2; exit 2; }

./scripts/setup-deps.sh
need=()
command -v clang++ >/dev/null || need+=(clang)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need+=(libclang-rt-dev)
if [ ${#need[@]} -gt 0 ]; then
    SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

build=build-fuzz
flags="-fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=all"
flags="$flags -fno-omit-frame-pointer -g -O1"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DSTRATIVA_BUILD_TESTS=OFF -DSTRATIVA_BUILD_BENCH=OFF -DSTRATIVA_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" --target "fuzz_$name" -j"${FUZZ_BUILD_JOBS:-6}"

corpus="$build/corpus/$name"
artifacts="$build/artifacts/$name"
mkdir -p "$corpus" "$artifacts"
rm -f "$artifacts"/* # the findings of an earlier run are regression rows by now
log="$build/fuzz_$name.log"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
# Leaks of system libraries that live as long as the process (fontconfig's cache) are not ours.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/bench/fuzz/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
dict=()
[ -f "bench/fuzz/$name.dict" ] && dict=(-dict="bench/fuzz/$name.dict")
status=0
"$build/bench/fuzz/fuzz_$name" "$corpus" "bench/fuzz/seeds/$name" "${dict[@]}" \
    -fork="$workers" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=1024 \
    -malloc_limit_mb=1024 -max_len=65536 -artifact_prefix="$artifacts/" \
    -print_final_stats=1 >"$log" 2>&1 || status=$?
executions=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
echo "fuzz_$name: ${executions:-0} executions in ${seconds} s with $workers workers" \
     "(log: $log, corpus: $corpus)"
if [ "$status" -ne 0 ] || ls "$artifacts"/* >/dev/null 2>&1; then
    echo "fuzz_$name: FINDINGS (exit $status) in $artifacts:" >&2
    ls -l "$artifacts" >&2 || true
    tail -40 "$log" >&2
    exit 1
fi
echo "fuzz_$name: no crash, no input over 1 s, no process over 1 GiB"
