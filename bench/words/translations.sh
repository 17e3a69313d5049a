#!/bin/sh
# What lands in the text for the content words of Debian manual pages that
# no earlier measurement used (ssh(1), gzip(1), tar(1), rendered with man,
# unhyphenated, and col), with the real dictionaries of scripts/dictionaries.sh: the
# settings before Base, Senses, Items and Fallback, and the shipped ones.
# See translations.py for what each figure means. Run by hand, never in CI:
#   bench/words/translations.sh [BUILD_DIR] [DICT_DIR]
# PAGES="NAME..." measures other manual pages instead. labels.jsonl holds,
# for each content word of the three pages, the items a reader judged right
# in the pages' sense of it (LABELS=GLOB names others; unset with PAGES).
# OLD_MIRKA=PATH OLD_DICTS=DIR also measure an older mirka on dictionaries
# an older lexmap made, with the old settings and the shipped ones. Each
# occurrence is looked up in its line; ALONE=1 looks each token up alone. SAMPLE_DIR=DIR keeps the same 100 content words of each run to read
# and the words with no right item.
# Needs python3, man-db, WordNet's data (package wordnet-base).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
dicts=${2:-${XDG_DATA_HOME:-$HOME/.local/share}/mirka}
[ -s "$dicts/english.dic" ] || bash "$here/../../scripts/dictionaries.sh" "$dicts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pages=""
for p in ${PAGES:-ssh gzip tar}; do
  page=$(man -w "$p" 2>/dev/null) || { echo "translations: no manual page $p"; exit 1; }
  # Unhyphenated: a word broken at a line's end would be two words.
  MANWIDTH=80 man --nh --nj -l "$page" 2>/dev/null | col -bx >"$work/$p.txt"
  pages="$pages $work/$p.txt"
done
old='Longest=1\r\n'
shipped='Longest=1\r\nBase=1\r\nSenses=1\r\nItems=6\r\nWidth=40\r\nFallback=1\r\n'
samples=${SAMPLE_DIR:-$work}
[ -n "${PAGES:-}" ] || export LABELS="${LABELS:-$here/labels.jsonl}"
mirka="$(cd "$build/bin" && pwd)/mirka"
measure() {  # label mirka dicts settings
  DICTS=$3 MIRKA=$2 SAMPLE="$samples/$1.txt" MISSES="$samples/$1.misses" HITS="$samples/$1.hits" python3 "$here/translations.py" "$1" "$4" $pages
}
if [ -n "${OLD_MIRKA:-}" ]; then
  measure before "$OLD_MIRKA" "${OLD_DICTS:-$dicts}" "$old"
  measure before-shipped "$OLD_MIRKA" "${OLD_DICTS:-$dicts}" "$shipped"
fi
measure old-settings "$mirka" "$dicts" "$old"
measure shipped "$mirka" "$dicts" "$shipped"
