#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan, UBSan) in build-fuzz and
# runs each for SECONDS on a copy of its seed corpus, several at once.
# Fails when any target finds a crash; the input is kept in
# build-fuzz/findings/<target>/.
# Usage: scripts/fuzz.sh SECONDS [TARGET...]
#   FUZZ_PARALLEL=N targets at once (default 8), FUZZ_OUT=DIR (absolute) for findings
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:?usage: scripts/fuzz.sh SECONDS [TARGET...]}
shift
parallel=${FUZZ_PARALLEL:-8}

if [ -z "${FUZZ_NO_BUILD:-}" ]; then  # FUZZ_NO_BUILD=1 runs the targets as built
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIRKA_FUZZ=ON -DMIRKA_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j"$parallel" --target fuzz_all >/dev/null
fi

if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for f in build-fuzz/fuzz/*_fuzz; do targets+=("$(basename "$f" _fuzz)"); done
fi

out=${FUZZ_OUT:-$PWD/build-fuzz/findings}  # absolute: the targets change directory
mkdir -p "$out"
run_one() {
  local t=$1 dir="$out/$1"
  rm -rf "$dir" && mkdir -p "$dir/corpus"
  if [ -d tests/fuzz/corpus/"$t" ]; then cp tests/fuzz/corpus/"$t"/* "$dir/corpus/"; fi
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    build-fuzz/fuzz/"$t"_fuzz -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -artifact_prefix="$dir/" -print_final_stats=1 "$dir/corpus" \
      >"$dir/log" 2>&1
}

pids=() names=()
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do sleep 1; done
  run_one "$t" &
  pids+=($!) names+=("$t")
done

failed=0
for i in "${!pids[@]}"; do
  t=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t/log" | grep -o '[0-9]*$' || echo '?')
    echo "fuzz $t: ok, ${secs}s, $runs runs"
  else
    failed=1
    echo "fuzz $t: FAILED, see $out/$t/log"
    ls "$out/$t"/crash-* "$out/$t"/timeout-* "$out/$t"/leak-* "$out/$t"/oom-* 2>/dev/null || true
    grep -m1 -E 'ERROR|runtime error' "$out/$t/log" || true
  fi
done
exit $failed
