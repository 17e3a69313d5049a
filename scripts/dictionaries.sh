#!/usr/bin/env bash
# Builds real dictionaries for mirka from Debian's free dictionaries:
#   english.dic  English -> Japanese: FreeDict eng-jpn merged with EDICT reversed
#   japanese.dic Japanese -> English: EDICT, each kanji headword and each reading
# with the shipped inflection rules, the user's own dictionaries user-en.dic
# and user-ja.dic (searched last, so registered words go there; created
# empty, never rebuilt), a MIRKA.CFG naming them, installed where mirka
# looks for it, and both indexes.
# Installs the Debian packages edict and dict-freedict-eng-jpn when missing.
# Usage: scripts/dictionaries.sh [DIR]   (installed: share/mirka/dictionaries.sh)
#   DIR defaults to ${XDG_DATA_HOME:-~/.local/share}/mirka.
#   LEXMAP and MIRKA name the programs (default: build/bin/ of this tree,
#   built when missing; installed, the lexmap and mirka beside it in bin/,
#   else on PATH).
#   EDICT and FREEDICT name other sources (an EDICT file, a dictd .index).
#   FIELD=comp ranks the senses of that field first in english.dic
#   (lexmap import --field).
# A file this script made and nobody changed since is replaced; any other
# is kept, and the new one is written beside it as NAME.new.
set -euo pipefail
script_dir="$(cd "$(dirname "$0")" && pwd)"
dir="${1:-${XDG_DATA_HOME:-$HOME/.local/share}/mirka}"
if [ -f "$script_dir/../samples/english.syn" ]; then  # in the source tree
  here="$(cd "$script_dir/.." && pwd)"
  rules="$here/samples/english.syn"
  jrules="$here/samples/japanese.syn"
  lexmap="${LEXMAP:-$here/build/bin/lexmap}"
  mirka="${MIRKA:-$here/build/bin/mirka}"
else  # installed in PREFIX/share/mirka, beside the samples
  here=""
  rules="$script_dir/english.syn"
  jrules="$script_dir/japanese.syn"
  bin="$(cd "$script_dir/../.." && pwd)/bin"
  lexmap="${LEXMAP:-$( [ -x "$bin/lexmap" ] && echo "$bin/lexmap" || command -v lexmap || echo lexmap)}"
  mirka="${MIRKA:-$( [ -x "$bin/mirka" ] && echo "$bin/mirka" || command -v mirka || echo mirka)}"
fi
edict="${EDICT:-/usr/share/edict/edict}"
freedict="${FREEDICT:-/usr/share/dictd/freedict-eng-jpn.index}"
# The same test as mirka's: a relative XDG_CONFIG_HOME does not count.
case ${XDG_CONFIG_HOME:-} in
/*) config_dir="$XDG_CONFIG_HOME/mirka" ;;
*) config_dir="$HOME/.config/mirka" ;;
esac

need=()
[ -f "$edict" ] || { [ -z "${EDICT:-}" ] && need+=(edict); } || { echo "dictionaries: no such file: $edict (EDICT)" >&2; exit 1; }
[ -f "$freedict" ] || { [ -z "${FREEDICT:-}" ] && need+=(dict-freedict-eng-jpn); } ||
  { echo "dictionaries: no such file: $freedict (FREEDICT)" >&2; exit 1; }
if [ ${#need[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "dictionaries: installing ${need[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${need[@]}"
fi
if [ -z "$here" ]; then
  for p in "$lexmap" "$mirka"; do
    [ -x "$p" ] || { echo "dictionaries: no program $p (LEXMAP and MIRKA name them)" >&2; exit 1; }
  done
elif [ ! -x "$lexmap" ] || [ ! -x "$mirka" ]; then
  echo "dictionaries: building lexmap and mirka"
  cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$here/build" -j"$(nproc)" --target lexmap mirka >/dev/null
fi

mkdir -p "$dir"
dir="$(cd "$dir" && pwd)"

# What this script wrote: one "SHA256  NAME" line a file (sha256sum's
# form), NAME relative to $dir or absolute. A file whose bytes still match
# its line is the script's to replace; any other holds something of the
# user's.
record="$dir/dictionaries.sha256"
[ -f "$record" ] || : >"$record"
sum_of() { sha256sum <"$1" | cut -d' ' -f1; }
recorded_sum() { awk -v n="$1" 'substr($0, 67) == n { s = $1 } END { print s }' "$record"; }
remember() {
  local sum
  sum=$(sum_of "$2")
  { awk -v n="$1" 'substr($0, 67) != n' "$record"; printf '%s  %s\n' "$sum" "$1"; } >"$record.tmp"
  mv -f "$record.tmp" "$record"
}

kept=()  # "NAME|why" of each file kept with its new version beside it
# Puts the file new (in the same directory) in place as target, named
# key in the record, unless target holds what this script did not write.
# Returns 1 when target was kept and new left beside it as target.new.
place() {
  local target=$1 new=$2 key=$3 why=$4
  if [ -f "$target" ] && cmp -s "$new" "$target"; then
    # The same bytes: the file, its time and so its index stay as they are.
    rm -f "$new" "$target.new"
    remember "$key" "$target"
    return 0
  fi
  if [ ! -e "$target" ] || [ "$(recorded_sum "$key")" = "$(sum_of "$target")" ]; then
    mv -f "$new" "$target"
    remember "$key" "$target"
    rm -f "$target.new"  # what an earlier run left beside it is stale now
    return 0
  fi
  mv -f "$new" "$target.new"
  kept+=("$target|$why")
  return 1
}

import() {
  local name=$1
  shift
  "$lexmap" import "$@" "$dir/$name.dic.build" 2>"$dir/$name.log" || { cat "$dir/$name.log" >&2; rm -f "$dir/$name.dic.build"; exit 1; }
  place "$dir/$name.dic" "$dir/$name.dic.build" "$name.dic" "holds lines this script did not write (words registered into it?)" || true
}
field=()
[ -n "${FIELD:-}" ] && field=(--field "$FIELD")
import english "${field[@]}" "$freedict" --reverse "${field[@]}" edict "$edict"
import japanese edict "$edict"
cp "$rules" "$dir/english.syn.build"
place "$dir/english.syn" "$dir/english.syn.build" english.syn "was changed since this script wrote it" || true
cp "$jrules" "$dir/japanese.syn.build"
place "$dir/japanese.syn" "$dir/japanese.syn.build" japanese.syn "was changed since this script wrote it" || true

# The user's own: the last of each chain, where registration appends.
# Never written again once there.
for user in user-en user-ja; do
  [ -e "$dir/$user.dic" ] || : >"$dir/$user.dic"
done

# Dic_Pass lets mirka find the files from any directory; it holds at most
# 67 characters, so a directory below the home one is written from "~/".
pass="$dir/"
# shellcheck disable=SC2088 # the "~/" is for mirka to read
case $pass in "$HOME"/*) [ "$HOME" != / ] && pass="~/${pass#"$HOME"/}" ;; esac
if [ ${#pass} -gt 67 ]; then
  echo "dictionaries: $dir is longer than Dic_Pass may be; MIRKA.CFG names the files from its own directory" >&2
  pass=""
fi
settings() {
  printf '%s\r\n' \
    "; MIRKA settings for the dictionaries of scripts/dictionaries.sh" \
    "; user-en and user-ja are your own: registered words go there" \
    "Dic_Pass=$1" \
    "Dic_1=english" \
    "Dic_2=user-en" \
    "Dic_5=japanese" \
    "Dic_6=user-ja" \
    "Syn=english" \
    "JSyn=japanese" \
    "Part=11" \
    "Longest=1" \
    "Base=1" \
    "Senses=1" \
    "Items=6" \
    "Width=40" \
    "Fallback=1" \
    "Mode=1"
}
settings "$pass" >"$dir/MIRKA.CFG.build"
place "$dir/MIRKA.CFG" "$dir/MIRKA.CFG.build" MIRKA.CFG "was changed since this script wrote it" || true
# Where mirka looks when the current directory has none and MIRKA_CFG is
# not set; an empty Dic_Pass there would name the wrong directory.
installed=""
if [ -n "$pass" ]; then
  mkdir -p "$config_dir"
  settings "$pass" >"$config_dir/MIRKA.CFG.build"
  place "$config_dir/MIRKA.CFG" "$config_dir/MIRKA.CFG.build" "$config_dir/MIRKA.CFG" \
    "was changed since this script wrote it" && installed=yes
fi

# mirka builds an index the first time it looks a word up in a dictionary.
# A word that is not found (status 1) builds the index all the same; the
# word is UTF-8, as mirka takes it under the C locale.
index() {
  local status=0 err
  err=$(cd "$dir" && LC_ALL=C "$mirka" lookup "$1" 2>&1 >/dev/null) || status=$?
  [ "$status" -le 1 ] || { echo "$err" >&2; echo "dictionaries: mirka lookup $1 failed in $dir" >&2; exit 1; }
  [ -f "$dir/$2" ] || { echo "dictionaries: mirka built no $dir/$2" >&2; exit 1; }
}
index dog english.idx
index 犬 japanese.idx

summary() { sed -n '1s/.*: \([0-9]* lines written from [0-9]* records\)/\1/p' "$dir/$1.log"; }
shown_mirka=$mirka
[ "$(command -v mirka || true)" = "$mirka" ] && shown_mirka=mirka
cat <<MSG
Dictionaries for mirka in $dir:
  english.dic   English -> Japanese, $(summary english)
  japanese.dic  Japanese -> English, $(summary japanese)
  user-en.dic, user-ja.dic  your own words: registration appends to them; never rebuilt
  english.syn   the shipped inflection rules
  japanese.syn  the shipped rules of Japanese conjugations
  MIRKA.CFG     settings naming them
  english.log, japanese.log  what the imports merged, cut and refused
  dictionaries.sha256  what this script wrote, so that a run again replaces nothing of yours
MSG
for k in "${kept[@]}"; do
  file=${k%%|*}
  echo "Kept $file: it ${k#*|}; the new one is $file.new"
  case $file in
  */MIRKA.CFG)
    diff --unchanged-line-format= --old-line-format="  yours:  %L" --new-line-format="  new:    %L" \
      <(tr -d '\r' <"$file") <(tr -d '\r' <"$file.new") || true
    ;;
  *.dic) echo "  (move the lines you added into user-en.dic or user-ja.dic, then move $(basename "$file").new over it)" ;;
  esac
done
if [ -n "$installed" ]; then
  echo "Settings installed as $config_dir/MIRKA.CFG, where mirka looks. Try, from any directory:"
  echo "  $shown_mirka lookup dog"
elif [ -n "$pass" ]; then
  echo "mirka reads your own $config_dir/MIRKA.CFG. Try, from any directory:"
  echo "  $shown_mirka lookup dog"
else
  echo "Try, from any directory:"
  echo "  MIRKA_CFG=$dir/MIRKA.CFG $shown_mirka lookup dog"
fi
cat <<MSG
Licences of the sources (the dictionaries made from them fall under the same):
  EDICT: Electronic Dictionary Research and Development Group, Creative
    Commons Attribution-ShareAlike 3.0 (see /usr/share/doc/edict/copyright)
  FreeDict eng-jpn: FreeDict contributors and WikDict, Creative Commons
    Attribution-ShareAlike 3.0 (see /usr/share/doc/dict-freedict-eng-jpn/copyright)
MSG
