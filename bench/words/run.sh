#!/bin/sh
# Shares of words that mirka finds in real text with the real dictionaries
# of scripts/dictionaries.sh: a hand-segmented Japanese text (japanese.txt)
# and the Japanese Emacs tutorial with Longest off and on; English prose
# (english.txt, the Emacs tutorial, the GPL) word by word with the rules file
# before the irregular forms and the shipped one, and with Longest on in
# each word's line (phrases). Run by hand, never in CI:
#   bench/words/run.sh [BUILD_DIR] [DICT_DIR]
# OLD_MIRKA=PATH also measures a mirka built before full-width marks ended
# a word. Needs python3, iconv, emacs-nox (for its tutorials) and git.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
dicts=${2:-${XDG_DATA_HOME:-$HOME/.local/share}/mirka}
[ -s "$dicts/english.dic" ] || bash "$here/../../scripts/dictionaries.sh" "$dicts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The shipped rules as they were before the irregular forms.
git -C "$here" show 0a334ec:samples/english.syn >"$work/old.syn"
tutorials=$(ls -d /usr/share/emacs/*/etc/tutorials 2>/dev/null | tail -n 1)
[ -n "$tutorials" ] || { echo "words: no Emacs tutorials (apt-get install emacs-nox)"; exit 1; }
iconv -f ISO-2022-JP -t UTF-8 "$tutorials/TUTORIAL.ja" >"$work/tutorial.ja"

export DICTS="$dicts" MIRKA="$(cd "$build/bin" && pwd)/mirka"
export OLD_SYN="$work/old.syn" NEW_SYN="$here/../../samples/english.syn"
python3 "$here/measure.py" japanese "$here/japanese.txt"
python3 "$here/measure.py" cursor "$work/tutorial.ja"
python3 "$here/measure.py" english "$here/english.txt"
python3 "$here/measure.py" english "$tutorials/TUTORIAL" /usr/share/common-licenses/GPL-3
