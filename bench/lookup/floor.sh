#!/bin/sh
# Times single lookups against the process floor: each word's run of mirka
# beside a C `int main(){}` and a C++ program on the standard library,
# started the same way in the same hyperfine run. Words: the first and the
# last line of the dictionary, a missing word, an inflected word, a
# Japanese word, and a word that only the fourth dictionary of a chain
# holds; on 30,000 and 480,000 records, with the editor session on tmpfs
# (/dev/shm) and on the disk. Also counts the index bytes each lookup reads
# (a preloaded counter) and times an index build.
# Run by hand: bench/lookup/floor.sh [BUILD_DIR] [RUNS] [SIZES] [ROUNDS]
# (defaults: build, 3, "30000 480000", 25; RUNS are the runs of each
# command in each of ROUNDS rounds); a subset, for example
# bench/lookup/floor.sh build 3 480000 10.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
runs=${2:-3}
sizes=${3:-30000 480000}
rounds=${4:-25}
mirka=$(cd "$build/bin" && pwd)/mirka
work=${TMPDIR:-/tmp}/mirka-floor-bench
# One tmpfs directory per work directory, so that two runs of this script
# with different TMPDIRs keep apart.
shm=/dev/shm/mirka-floor-bench-$(printf '%s' "$work" | cksum | cut -d' ' -f1)
export LC_ALL=C
for tool in hyperfine perl cc g++ iconv; do
  command -v "$tool" >/dev/null 2>&1 || { echo "missing $tool (bash scripts/deps.sh bench)"; exit 1; }
done
mkdir -p "$work" "$shm"
: > "$work/bytes.txt"
rm -f "$work"/r*-*.json "$work"/r*-*.out

printf 'int main(void) { return 0; }\n' > "$work/floor.c"
cc -O2 -o "$work/floor_c" "$work/floor.c"
printf '#include <string>\n#include <vector>\nint main(int, char** argv) { std::vector<std::string> v{argv[0]}; return v[0].empty(); }\n' > "$work/floor.cc"
g++ -O2 -o "$work/floor_cpp" "$work/floor.cc"
cc -O2 -shared -fPIC -o "$work/count_reads.so" "$here/count_reads.c" -ldl
cc -O2 -o "$work/fresh_session" "$here/fresh_session.c"

rules() { printf 's\tv\ties\ty\t(3sg)\tv\r\ns\tv\tes\t_\t(3sg)\tv\r\ns\tv\ting\t_\t(ing)\tv\r\n' > "$1"; }

session() {  # dir word-bytes
  mkdir -p "$1"
  printf 'I %s here\r\n' "$2" > "$1/text.orig"
  printf '1 3\n' > "$1/cursor.orig"
  : > "$1/input"
  # The timed runs start from fresh files and no log, as an editor makes a
  # session for each run: copying over the last run's files would leave
  # the disk writing them out as the run starts.
  printf '#!/bin/sh\nexec %s %s\n' "$work/fresh_session" "$1" > "$1/prepare"
  chmod +x "$1/prepare"
  "$1/prepare"
}

for n in $sizes; do
  d=$work/r$n
  mkdir -p "$d/one" "$d/chain"
  if [ ! -s "$d/bench.dic" ] || [ ! -s "$d/jbench.dic" ]; then
    perl "$here/gen.pl" "$n" "$d/bench.dic" "$d/bench.tab"
    perl "$here/gen.pl" --ja "$n" "$d/jbench.dic"
  fi
  cp "$d/bench.dic" "$d/one/bench.dic"; cp "$d/jbench.dic" "$d/one/jbench.dic"
  for k in 1 2 3 4; do cp "$d/bench.dic" "$d/chain/c$k.dic"; done
  printf 'fourthword n \221\346\216\154\r\n' >> "$d/chain/c4.dic"  # octal: sh's printf has no \x
  printf 'Dic_Pass=\r\nDic_1=bench\r\nDic_5=jbench\r\nSyn=bench\r\nPart=1\r\nMode=1\r\nMulti=0\r\nComment=1\r\nSelect=0\r\nTdel=1\r\n' > "$d/one/MIRKA.CFG"
  printf 'Dic_Pass=\r\nDic_1=c1\r\nDic_2=c2\r\nDic_3=c3\r\nDic_4=c4\r\nSyn=bench\r\nPart=1111\r\nMode=1\r\nMulti=0\r\nComment=1\r\nSelect=0\r\nTdel=1\r\n' > "$d/chain/MIRKA.CFG"
  rules "$d/one/bench.syn"; rules "$d/chain/bench.syn"
  rm -f "$d"/one/*.idx "$d"/one/*.ixc "$d"/chain/*.idx "$d"/chain/*.ixc
  first=$(head -n 1 "$d/bench.dic" | cut -d' ' -f1)
  last=$(tail -n 1 "$d/bench.dic" | cut -d' ' -f1)
  japanese=$(printf '\216\253\217\221')

  for fs in tmpfs disk; do
    if [ $fs = tmpfs ]; then s=$shm/r$n; else s=$d/sessions; fi
    rm -rf "$s"
    session "$s/first" "$first"; session "$s/last" "$last"; session "$s/missing" zyqxwvut
    session "$s/inflected" walking; session "$s/japanese" "$japanese"; session "$s/fourth" fourthword
    # Indexes built once, current from now on.
    for w in first japanese; do (cd "$d/one" && ADI_SESSION="$s/$w" "$mirka"); "$s/$w/prepare"; done
    (cd "$d/chain" && ADI_SESSION="$s/fourth" "$mirka"); "$s/fourth/prepare"
    for w in first last missing inflected japanese fourth; do
      dir=$d/one; [ $w = fourth ] && dir=$d/chain
      if [ $fs = tmpfs ]; then
        (cd "$dir" && env ADI_SESSION="$s/$w" LD_PRELOAD="$work/count_reads.so" COUNT_READS_SUFFIXES=".idx .ixc .dic" \
          COUNT_READS_OUT="$work/one.txt" "$mirka")
        printf '%s %s ' "$n" "$w" >> "$work/bytes.txt"; tr '\n' ' ' < "$work/one.txt" >> "$work/bytes.txt"
        echo >> "$work/bytes.txt"; rm -f "$work/one.txt"
        printf '%-7s %-10s ' "$n" "$w"; iconv -c -f CP932 -t UTF-8 < "$s/$w/text" | head -n 1
      fi
      "$s/$w/prepare"
    done
  done
done

# Each word in one hyperfine run with both floors, the three taking turns
# ROUNDS times (RUNS runs each turn): other work on the machine moves the
# floors from one tenth of a second to the next, so a ratio is taken
# between neighbours, and the row shows the median of the rounds' ratios.
for n in $sizes; do
  d=$work/r$n
  for fs in tmpfs disk; do
    if [ $fs = tmpfs ]; then s=$shm/r$n; else s=$d/sessions; fi
    for w in first last missing inflected japanese fourth; do
      part=one; [ $w = fourth ] && part=chain
      set --
      r=1
      while [ $r -le "$rounds" ]; do
        set -- "$@" --prepare "$work/fresh_session $s/first" -n "C floor $r" "env ADI_SESSION=$s/first $work/floor_c" \
          --prepare "$work/fresh_session $s/first" -n "C++ floor $r" "env ADI_SESSION=$s/first $work/floor_cpp" \
          --prepare "$work/fresh_session $s/$w" -n "$w $r" "env ADI_SESSION=$s/$w $mirka"
        r=$((r + 1))
      done
      (cd "$d/$part" && hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/r$n-$fs-$w.json" "$@" \
        > "$work/r$n-$fs-$w.out" 2>&1)
    done
  done
done

# An index build of the largest size, companion included.
n=$(echo "$sizes" | tr ' ' '\n' | tail -n 1)
d=$work/r$n
(cd "$d/one" && hyperfine -N --warmup 1 --runs 5 --export-json "$work/build.json" \
  --prepare "sh -c 'rm -f $d/one/bench.idx $d/one/bench.ixc; $d/sessions/first/prepare'" -n "build" \
  "env ADI_SESSION=$d/sessions/first $mirka" > "$work/build.out")

perl -MJSON::PP -e '
  my ($work, $sizes, $rounds) = @ARGV;
  my %bytes;
  # Not $b: a lexical $b would be what the sort in median compares.
  open my $counts, "<", "$work/bytes.txt" or die;
  while (<$counts>) { my ($n, $w, %f) = split; $bytes{"$n $w"} = \%f }
  sub median { my @s = sort { $a <=> $b } @_; @s % 2 ? $s[$#s / 2] : ($s[@s / 2 - 1] + $s[@s / 2]) / 2 }
  printf "%-10s %7s %5s %9s %7s %7s %9s %9s %10s %10s\n", "word", "records", "fs", "median", "x C", "x C++",
    "C floor", "C++ floor", "idx bytes", "ixc bytes";
  my $ok = 1;
  for my $n (split " ", $sizes) {
    for my $fs ("tmpfs", "disk") {
      for my $w (qw(first last missing inflected japanese fourth)) {
        my (@t, @c, @cpp, @rc, @rcpp);
        local $/; open my $f, "<", "$work/r$n-$fs-$w.json" or die; my $j = decode_json(<$f>);
        my %t = map { $_->{command} => median(@{$_->{times}}) } @{$j->{results}};
        for my $r (1 .. $rounds) {
          my ($tw, $tc, $tcpp) = ($t{"$w $r"}, $t{"C floor $r"}, $t{"C++ floor $r"});
          push @t, $tw; push @c, $tc; push @cpp, $tcpp;
          push @rc, $tw / $tc; push @rcpp, $tw / $tcpp;
        }
        my $x = $bytes{"$n $w"} || {};
        my ($rc, $rcpp) = (median(@rc), median(@rcpp));
        my $limit = $fs eq "tmpfs" ? 1.5 : 2;
        my $pass = $rc <= $limit && ($x->{".idx"} // 0) < 65536;
        $ok &&= $pass;
        printf "%-10s %7d %5s %7.2fms %6.2fx %6.2fx %7.2fms %7.2fms %10d %10d %s\n", $w, $n, $fs, 1000 * median(@t),
          $rc, $rcpp, 1000 * median(@c), 1000 * median(@cpp), $x->{".idx"} // 0, $x->{".ixc"} // 0, $pass ? "" : "MISSED";
      }
    }
  }
  { local $/; open my $f, "<", "$work/build.json" or die; my $j = decode_json(<$f>);
    printf "index build of the largest size: %.0f ms (median of 5)\n", 1000 * median(@{$j->{results}[0]{times}}); }
  printf "ratios: the median of %d rounds in one hyperfine run per row\n", $rounds;
  print $ok ? "targets met\n" : "targets MISSED\n";
' "$work" "$sizes" "$rounds"
