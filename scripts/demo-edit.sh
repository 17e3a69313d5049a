#!/usr/bin/env bash
# Builds everything, then opens mirka-edit on the sample text in a fresh
# directory holding the sample MIRKA.CFG, dictionaries and rules. Put the
# cursor on a word and press Ctrl-T to translate it; Ctrl-Q quits.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
if [ ! -t 0 ] || [ ! -t 1 ]; then
  echo "demo-edit: run it on a terminal" >&2
  exit 1
fi
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target mirka mirka-edit >/dev/null

work="$(mktemp -d "${TMPDIR:-/tmp}/mirka-demo.XXXXXX")"
cp samples/MIRKA.CFG samples/english.dic samples/japanese.dic samples/sample.txt "$work/"
for syn in samples/*.syn; do [ -f "$syn" ] && cp "$syn" "$work/"; done
real="${MIRKA_DICTIONARIES:-${XDG_DATA_HOME:-$HOME/.local/share}/mirka}"
if [ -f "$real/MIRKA.CFG" ]; then
  read -r -p "Use the real dictionaries in $real (made by scripts/dictionaries.sh)? [Y/n] " answer
  case "$answer" in [nN]*) ;; *) cp "$real/MIRKA.CFG" "$work/" ;; esac
fi
cd "$work"
status=0
MIRKA="$root/build/bin/mirka" "$root/build/bin/mirka-edit" sample.txt || status=$?
echo "The demo directory is $work (sample.txt as you left it, the built indexes beside it)."
exit "$status"
