#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal build (unit,
# widget and end-to-end tests), then a clang build with AddressSanitizer and UBSan that runs the
# unit and widget tests again.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLORY_BENCH=ON \
    -DQUILLORY_NO_SKIPS=ON >/dev/null
cmake --build build/test -j "$jobs"

# Each fuzz target runs four minutes, all of them at once beside the unit and widget tests.
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_SANITIZE=ON \
    -DCMAKE_CXX_COMPILER=clang++ -DQUILLORY_FUZZ_SECONDS=240 -DQUILLORY_NO_SKIPS=ON >/dev/null
cmake --build build/asan -j "$jobs"

status=0
echo "== sanitizer build: unit, widget and fuzz tests"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build/asan -L 'unit|widgets|fuzz' --output-on-failure -j "$jobs" || status=1
echo "== all tests"
ctest --test-dir build/test --output-on-failure -j "$jobs" || status=1
exit $status
