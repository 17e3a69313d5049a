#!/usr/bin/env bash
# Builds and runs every test twice: a Release build, then a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, where any report fails.
# In between, every fuzz target runs for a short while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

echo "== Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMIRKA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure

echo "== Fuzz targets, ${FUZZ_SECONDS:-30} s each"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"

echo "== Sanitizer build and tests"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DMIRKA_SANITIZE=ON -DMIRKA_WERROR=ON >/dev/null
cmake --build build-san -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-san -j"$jobs" --output-on-failure
