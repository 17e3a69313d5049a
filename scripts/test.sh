#!/usr/bin/env bash
# Builds and runs every test three times: a Release build, a build with
# AddressSanitizer and UndefinedBehaviorSanitizer, and one with
# ThreadSanitizer (the import inflates dictzip chunks on threads), where any
# report fails. After the Release tests, every fuzz target runs for a short
# while.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
# Each stage says when it began, so that the 30 minutes of CI can be kept.
stage() { echo "== $1 (at ${SECONDS} s)"; }

stage "Release build and tests"
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DMIRKA_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure

stage "Fuzz targets, ${FUZZ_SECONDS:-30} s each"
bash scripts/fuzz.sh "${FUZZ_SECONDS:-30}"

stage "Sanitizer build and tests"
cmake -S . -B build-san -DCMAKE_BUILD_TYPE=Debug -DMIRKA_SANITIZE=ON -DMIRKA_WERROR=ON >/dev/null
cmake --build build-san -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-san -j"$jobs" --output-on-failure

stage "ThreadSanitizer build and tests"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMIRKA_SANITIZE_THREAD=ON -DMIRKA_WERROR=ON >/dev/null
cmake --build build-tsan -j"$jobs"
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  ctest --test-dir build-tsan -j"$jobs" --output-on-failure
stage "All passed"
