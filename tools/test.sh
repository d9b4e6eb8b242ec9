#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: the unit tests, the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, and each fuzzer for a short time.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/setup.sh
jobs="$(nproc 2>/dev/null || echo 2)"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

echo "== unit tests"
bash tools/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 300

echo "== unit tests with AddressSanitizer and UndefinedBehaviorSanitizer"
bash tools/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DVY_SANITIZE=ON -DVY_BENCH=OFF >/dev/null
ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" \
LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 600

echo "== fuzzers"
CC=clang CXX=clang++ bash tools/build.sh build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVY_FUZZ=ON \
  -DBUILD_TESTING=OFF -DVY_BENCH=OFF >/dev/null
bash tools/run-fuzzers.sh build-fuzz/fuzz "${VY_FUZZ_SECONDS:-20}"
