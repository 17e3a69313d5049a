#!/usr/bin/env bash
# Builds everything and runs the demo on the shipped sample dictionaries.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" >/dev/null
MIRKA="$PWD/build/bin/mirka" bash samples/demo.sh
