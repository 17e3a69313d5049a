#!/bin/sh
# Japanese conjugations in real text: the content words (MeCab) of Vim's
# Japanese tutor (tutor.ja.utf-8 of vim-runtime), which no earlier
# measurement used, through mirka with the real dictionaries of
# scripts/dictionaries.sh: the shipped settings without JSyn and with it.
# See conjugations.py for what each figure means. Run by hand, never in CI:
#   bench/words/conjugations.sh [BUILD_DIR] [DICT_DIR]
# TEXT=FILE measures another UTF-8 text. OLD_MIRKA=PATH OLD_DICTS=DIR also
# measure an older mirka on dictionaries an older lexmap made, with the
# settings that its dictionaries.sh wrote (OLD_DICTS/MIRKA.CFG).
# SAMPLE_DIR=DIR keeps 100 hits of the last run to read by hand.
# Needs python3, mecab with mecab-ipadic-utf8, vim-runtime.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
dicts=${2:-${XDG_DATA_HOME:-$HOME/.local/share}/mirka}
[ -s "$dicts/japanese.dic" ] || bash "$here/../../scripts/dictionaries.sh" "$dicts"
[ -s "$dicts/japanese.syn" ] || cp "$here/../../samples/japanese.syn" "$dicts/"
text=${TEXT:-$(ls /usr/share/vim/vim*/tutor/tutor.ja.utf-8 2>/dev/null | tail -n 1)}
[ -n "$text" ] && [ -f "$text" ] || { echo "conjugations: no text (apt-get install vim-runtime, or set TEXT)"; exit 1; }
command -v mecab >/dev/null || { echo "conjugations: no mecab (apt-get install mecab mecab-ipadic-utf8)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mirka="$(cd "$build/bin" && pwd)/mirka"
# The settings dictionaries.sh writes, with JSyn and without.
printf '%s\r\n' "Dic_Pass=$dicts/" Dic_1=english Dic_2=user-en Dic_5=japanese Dic_6=user-ja Syn=english \
  JSyn=japanese Part=11 Longest=1 Base=1 Senses=1 Items=6 Width=40 Fallback=1 Mode=1 >"$work/with.cfg"
grep -v '^JSyn=' "$work/with.cfg" >"$work/without.cfg"
set --
if [ -n "${OLD_MIRKA:-}" ]; then
  set -- "before=$OLD_MIRKA:${OLD_DICTS:-$dicts}:${OLD_DICTS:-$dicts}/MIRKA.CFG"
fi
SAMPLE=${SAMPLE_DIR:+100} SAMPLE_OUT=${SAMPLE_DIR:-$work}/conjugations-sample.txt \
  python3 "$here/conjugations.py" "$text" "$@" "without JSyn=$mirka:$dicts:$work/without.cfg" \
  "with JSyn (shipped)=$mirka:$dicts:$work/with.cfg"
