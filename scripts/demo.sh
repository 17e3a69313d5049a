#!/usr/bin/env bash
# Builds everything and runs the demo on the shipped sample dictionaries:
# on a terminal, mirka-edit opens the sample text (Ctrl-T translates the
# word under the cursor, Ctrl-Q quits); without one, a scripted editor
# session translates a few words and prints the text before and after.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -t 0 ] && [ -t 1 ]; then
  exec bash scripts/demo-edit.sh
fi
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target mirka >/dev/null
MIRKA="$PWD/build/bin/mirka" bash samples/demo.sh
