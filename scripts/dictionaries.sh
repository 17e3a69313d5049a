#!/usr/bin/env bash
# Builds real dictionaries for mirka from Debian's free dictionaries:
#   english.dic  English -> Japanese: FreeDict eng-jpn merged with EDICT reversed
#   japanese.dic Japanese -> English: EDICT, each kanji headword and each reading
# with the shipped inflection rules, a MIRKA.CFG naming them and both indexes.
# Installs the Debian packages edict and dict-freedict-eng-jpn when missing.
# Usage: scripts/dictionaries.sh [DIR]
#   DIR defaults to ${XDG_DATA_HOME:-~/.local/share}/mirka.
#   LEXMAP and MIRKA name the programs (default: build/bin/ of this tree).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/mirka}"
lexmap="${LEXMAP:-$here/build/bin/lexmap}"
mirka="${MIRKA:-$here/build/bin/mirka}"
edict=/usr/share/edict/edict
freedict=/usr/share/dictd/freedict-eng-jpn.index

need=()
[ -f "$edict" ] || need+=(edict)
[ -f "$freedict" ] || need+=(dict-freedict-eng-jpn)
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "dictionaries: installing ${need[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
if [ ! -x "$lexmap" ] || [ ! -x "$mirka" ]; then
  echo "dictionaries: building lexmap and mirka"
  cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$here/build" -j"$(nproc)" --target lexmap mirka >/dev/null
fi

mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"
"$lexmap" import "$freedict" --reverse edict "$edict" "$dir/english.dic" 2>"$dir/english.log" ||
  { cat "$dir/english.log" >&2; exit 1; }
"$lexmap" import edict "$edict" "$dir/japanese.dic" 2>"$dir/japanese.log" ||
  { cat "$dir/japanese.log" >&2; exit 1; }
cp "$here/samples/english.syn" "$dir/english.syn"

# Dic_Pass lets mirka find the files from any directory; it holds at most
# 67 characters.
pass="$dir/"
if [ ${#pass} -gt 67 ]; then
  echo "dictionaries: $dir is longer than Dic_Pass may be; run mirka in $dir or move the files" >&2
  pass=""
fi
printf '%s\r\n' \
  "; MIRKA settings for the dictionaries of scripts/dictionaries.sh" \
  "Dic_Pass=$pass" \
  "Dic_1=english" \
  "Dic_5=japanese" \
  "Syn=english" \
  "Part=1" \
  "Longest=1" \
  "Mode=1" >"$dir/MIRKA.CFG"

# mirka builds an index the first time it opens a dictionary: one scripted
# run for each.
session="$(mktemp -d)"
trap 'rm -rf "$session"' EXIT
index() {
  printf '%s\r\n' "$1" >"$session/text"
  echo "1 1" >"$session/cursor"
  : >"$session/input"
  (cd "$dir" && ADI_SESSION="$session" "$mirka" >/dev/null)
  [ -f "$dir/$2" ] || { echo "dictionaries: mirka built no $dir/$2" >&2; exit 1; }
}
index dog english.idx
index "$(printf '\xe7\x8a\xac' | iconv -f UTF-8 -t CP932)" japanese.idx  # 犬

summary() { sed -n '1s/.*: \([0-9]* lines written from [0-9]* records\)/\1/p' "$dir/$1.log"; }
cat <<MSG
Dictionaries for mirka in $dir:
  english.dic   English -> Japanese, $(summary english)
  japanese.dic  Japanese -> English, $(summary japanese)
  english.syn   the shipped inflection rules
  MIRKA.CFG     settings naming them; copy it to the directory where mirka runs
  english.log, japanese.log  what the imports merged, cut and refused
Licences of the sources (the dictionaries made from them fall under the same):
  EDICT: Electronic Dictionary Research and Development Group, Creative
    Commons Attribution-ShareAlike 3.0 (see /usr/share/doc/edict/copyright)
  FreeDict eng-jpn: FreeDict contributors and WikDict, Creative Commons
    Attribution-ShareAlike 3.0 (see /usr/share/doc/dict-freedict-eng-jpn/copyright)
MSG
