#!/bin/sh
# Runs one mirka over a fixed set of scripted sessions on a dictionary of
# RECORDS records (built by gen.pl) and collects every file a user could
# see: the index built, each session's text, cursor and log, and the
# dictionary and index after registrations. Two binaries compare by
# diffing their output directories:
#   bench/lookup/compare.sh OLD_MIRKA OUT_OLD [RECORDS]
#   bench/lookup/compare.sh NEW_MIRKA OUT_NEW [RECORDS]
#   diff -r OUT_OLD OUT_NEW
# Companion files of the index are not collected: they are a cache.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
mirka=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
out=$2
records=${3:-480000}
work=${TMPDIR:-/tmp}/mirka-compare-$$
export LC_ALL=C
mkdir -p "$work" "$out"
out=$(cd "$out" && pwd)
trap 'rm -rf "$work"' EXIT
cd "$work"
perl "$here/gen.pl" "$records" bench.dic bench.tab
printf 'Dic_Pass=\r\nDic_1=bench\r\nSyn=bench\r\nPart=1\r\nMode=1\r\nMulti=0\r\nComment=1\r\nSelect=0\r\nTdel=1\r\n' > MIRKA.CFG
printf 's\tv\ties\ty\t(3sg)\tv\r\ns\tv\tes\t_\t(3sg)\tv\r\ns\tv\ting\t_\t(ing)\tv\r\n' > bench.syn

first=$(head -n 1 bench.dic | cut -d' ' -f1)
last=$(tail -n 1 bench.dic | cut -d' ' -f1)
n=0
run() {  # word [input lines...]
  n=$((n + 1))
  s=$work/s$n
  rm -rf "$s"; mkdir "$s"
  printf 'I %s here\r\n' "$1" > "$s/text"
  printf '1 3\n' > "$s/cursor"
  shift
  : > "$s/input"
  for line in "$@"; do printf '%s\n' "$line" >> "$s/input"; done
  ADI_SESSION="$s" "$mirka" > "$s/stdout" 2> "$s/stderr" || echo "status $?" >> "$s/stderr"
  mkdir -p "$out/s$n"
  cp "$s/text" "$s/cursor" "$s/log" "$s/stdout" "$s/stderr" "$out/s$n/"
}

run dictionary
cp bench.idx "$out/built.idx"
for w in "$first" "$last" dictionary Dictionary DICTIONARY walk walking walks walked apple apples run runs \
  translate translating look+up zyqxwvut Zyqxwvut a b zz xyzzy "$first"s "$last"ing; do
  run "$w"
done
run zyqxwvut yes 'line zyqxwvut n registered one'
run zyqxwvut
run qqqqfirst yes 'line qqqqfirst v registered two'
run qqqqfirsting
run nothere no
cp bench.dic "$out/after.dic"
cp bench.idx "$out/after.idx"
echo "$n sessions written to $out"
