#!/usr/bin/env bash
# Runs mirka on the sample text in scripted editor sessions, one word at a
# time, and shows the text before and after (converted from Shift-JIS).
# MIRKA names the program; default: build/bin/mirka of this tree.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mirka="${MIRKA:-$here/../build/bin/mirka}"
if [ ! -x "$mirka" ]; then
  echo "demo: $mirka is not built (cmake -S . -B build && cmake --build build)" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here/english.dic" "$here/japanese.dic" "$here/MIRKA.CFG" "$work/"
# Every rules file the settings may name (Syn, JSyn).
for syn in "$here"/*.syn; do [ -f "$syn" ] && cp "$syn" "$work/"; done
# The dictionaries of scripts/dictionaries.sh, when it has been run: their
# MIRKA.CFG names their directory.
real="${MIRKA_DICTIONARIES:-${XDG_DATA_HOME:-$HOME/.local/share}/mirka}"
if [ -f "$real/MIRKA.CFG" ] && [ -z "${MIRKA_DEMO_SAMPLES:-}" ]; then
  cp "$real/MIRKA.CFG" "$work/"
  echo "Using the real dictionaries in $real (MIRKA_DEMO_SAMPLES=1 for the samples)."
else
  echo "Using the sample dictionaries (bash scripts/dictionaries.sh builds real ones)."
fi
mkdir "$work/session"
cp "$here/sample.txt" "$work/session/text"
: >"$work/session/input"  # scripted: no answers needed with Select=0

show() { iconv -f CP932 -t UTF-8 <"$work/session/text" | tr -d '\r' | sed 's/^/    /'; }

echo "Text before:"
show

# line column: 1-based line and byte column of a word of the sample text.
for at in "1 13" "2 5" "3 1" "4 37" "5 7"; do
  echo "$at" >"$work/session/cursor"
  (cd "$work" && ADI_SESSION="$work/session" "$mirka")
  read -r line col <<<"$at"
  word_line="$(sed -n "${line}p" "$work/session/text" | iconv -f CP932 -t UTF-8 | tr -d '\r')"
  echo
  echo "mirka at line $line, column $col -> $word_line"
  grep '^msg0 ' "$work/session/log" | iconv -f CP932 -t UTF-8 | sed 's/^/    editor shows: /' || true
done

echo
echo "Text after:"
show
