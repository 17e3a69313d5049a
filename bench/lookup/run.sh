#!/bin/sh
# Times mirka on a dictionary of 480,000 records: the first run (index
# built, word looked up) and lookups with a current index (a word found, a
# word missing, an inflected word found through the third rule), beside a
# trivial C++ program started the same way and StarDict's tabfile and sdcv
# on the same entries; then reports peak memory and checks the targets.
# Run by hand: bench/lookup/run.sh [BUILD_DIR] [RECORDS]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
records=${2:-480000}
mirka=$(cd "$build/bin" && pwd)/mirka
work=${TMPDIR:-/tmp}/mirka-lookup-bench
export LC_ALL=C

tabfile=$(dpkg -L stardict-tools 2>/dev/null | grep '/tabfile$' | head -n 1 || true)
for tool in hyperfine sdcv perl g++ /usr/bin/time "$tabfile"; do
  command -v "$tool" >/dev/null 2>&1 ||
    { echo "missing ${tool:-tabfile} (apt-get install hyperfine stardict-tools sdcv time perl g++)"; exit 1; }
done

mkdir -p "$work"
cd "$work"
if [ ! -s bench.dic ] || [ "$(cat records 2>/dev/null)" != "$records" ]; then
  perl "$here/gen.pl" "$records" bench.dic bench.tab
  echo "$records" > records
fi

# The add-in's directory: settings, dictionary, rules whose third rule
# takes walking back to walk.
mkdir -p first lookups sd home
for d in first lookups; do
  cp bench.dic "$d/bench.dic"
  printf 'Dic_Pass=\r\nDic_1=bench\r\nSyn=bench\r\nPart=1\r\nMode=1\r\nMulti=0\r\nComment=1\r\nSelect=0\r\nTdel=1\r\n' > "$d/MIRKA.CFG"
  printf 's\tv\ties\ty\t(3sg)\tv\r\ns\tv\tes\t_\t(3sg)\tv\r\ns\tv\ting\t_\t(ing)\tv\r\n' > "$d/bench.syn"
done

# One scripted session per word: the word at the cursor, no answers.
session() {  # dir name word
  mkdir -p "$1/$2"
  printf 'I %s here\r\n' "$3" > "$1/$2/text.orig"
  printf '1 3\n' > "$1/$2/cursor.orig"
  : > "$1/$2/input"
  cat > "$1/$2/prepare" <<PREP
#!/bin/sh
cp '$work/$1/$2/text.orig' '$work/$1/$2/text'
cp '$work/$1/$2/cursor.orig' '$work/$1/$2/cursor'
${4:-}
PREP
  chmod +x "$1/$2/prepare"
  "$1/$2/prepare"
}
session first build dictionary "rm -f '$work/first/bench.idx'"
session lookups found dictionary
session lookups missing zyqxwvut
session lookups inflected walking

# Trivial, but with the C++ runtime loaded as mirka has it.
printf '#include <string>\nint main(int, char** argv) { std::string s(argv[0]); return s.empty(); }\n' > trivial.cc
g++ -O2 -o trivial trivial.cc

cp bench.tab sd/bench.tab
"$tabfile" "$work/sd/bench.tab" >/dev/null

# The index of the lookups directory, built once and current from now on.
(cd lookups && ADI_SESSION="$work/lookups/found" "$mirka")
lookups/found/prepare

echo "== results =="
for s in found missing inflected; do
  (cd lookups && ADI_SESSION="$work/lookups/$s" "$mirka")
  printf '%-10s ' "$s"; LC_ALL=C.UTF-8 iconv -f CP932 -t UTF-8 < "lookups/$s/text" | head -n 1
  lookups/$s/prepare
done
printf '%-10s ' sdcv; env HOME="$work/home" sdcv -n -x --data-dir "$work/sd" -e dictionary | tr '\n' ' '; echo

echo "== lookups with a current index =="
cd "$work/lookups"
# Other work on the machine makes the times drift, and hyperfine runs each
# command's runs in one go: three rounds, and the targets are checked on
# the median of all runs of a command.
for round in 1 2 3; do
  hyperfine -N --warmup 5 --runs 50 --export-json "$work/lookups-$round.json" \
    --prepare "$work/lookups/found/prepare" -n "mirka found" "env ADI_SESSION=$work/lookups/found $mirka" \
    --prepare "$work/lookups/missing/prepare" -n "mirka missing" "env ADI_SESSION=$work/lookups/missing $mirka" \
    --prepare "$work/lookups/inflected/prepare" -n "mirka inflected" "env ADI_SESSION=$work/lookups/inflected $mirka" \
    --prepare "$work/lookups/found/prepare" -n "trivial C++" "env ADI_SESSION=$work/lookups/found $work/trivial" \
    --prepare "$work/lookups/found/prepare" -n "sdcv found" "env HOME=$work/home sdcv -n -x --data-dir $work/sd -e dictionary" \
    --prepare "$work/lookups/found/prepare" -n "sdcv missing" "env HOME=$work/home sdcv -n -x --data-dir $work/sd -e zyqxwvut"
done

echo "== first run: build and look up =="
cd "$work/first"
hyperfine -N --warmup 1 --runs 5 --export-json "$work/first.json" \
  --prepare "$work/first/build/prepare" -n "mirka first run" "env ADI_SESSION=$work/first/build $mirka" \
  --prepare "$work/first/build/prepare" -n "tabfile build" "$tabfile $work/sd/bench.tab"

echo "== peak memory (KiB) =="
peak() {  # name dir prepare command... (dir and prepare under the work directory)
  name=$1; dir=$work/$2; prep=$3; shift 3
  (cd "$work" && "$prep")
  kib=$(cd "$dir" && /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1)
  printf '%-16s %8s\n' "$name" "$kib"
  echo "$name $kib" >> "$work/memory.txt"
}
: > "$work/memory.txt"
peak "mirka found" lookups lookups/found/prepare env ADI_SESSION="$work/lookups/found" "$mirka"
peak "mirka missing" lookups lookups/missing/prepare env ADI_SESSION="$work/lookups/missing" "$mirka"
peak "mirka inflected" lookups lookups/inflected/prepare env ADI_SESSION="$work/lookups/inflected" "$mirka"
peak "trivial C++" lookups lookups/found/prepare env ADI_SESSION="$work/lookups/found" "$work/trivial"
peak "sdcv found" . true env HOME="$work/home" sdcv -n -x --data-dir "$work/sd" -e dictionary
peak "mirka first run" first first/build/prepare env ADI_SESSION="$work/first/build" "$mirka"
peak "tabfile build" . true "$tabfile" "$work/sd/bench.tab"

echo "== targets =="
perl -MJSON::PP -e '
  sub load {  # median of each command over the runs of all files
    my %all;
    for my $file (@_) {
      local $/; open my $f, "<", $file or die;
      push @{$all{$_->{command}}}, @{$_->{times}} for @{decode_json(<$f>)->{results}};
    }
    my %m;
    for my $c (keys %all) { my @s = sort { $a <=> $b } @{$all{$c}}; $m{$c} = @s % 2 ? $s[$#s / 2] : ($s[@s / 2 - 1] + $s[@s / 2]) / 2 }
    %m
  }
  my %t = (load(map { "'"$work"'/lookups-$_.json" } 1 .. 3), load("'"$work"'/first.json"));
  my %k; open my $m, "<", "'"$work"'/memory.txt" or die; while (<$m>) { /^(.*) (\d+)$/ and $k{$1} = $2 }
  my $ok = 1;
  sub check { my ($what, $pass) = @_; printf "%-58s %s\n", $what, $pass ? "ok" : "MISSED"; $ok &&= $pass }
  printf "%-18s %8.2f ms (median)\n", $_, 1000 * $t{$_} for sort keys %t;
  for my $c ("mirka found", "mirka missing", "mirka inflected") {
    my $r = $t{$c} / $t{"trivial C++"};
    check(sprintf("%-16s %.2f ms = %.2fx trivial (<= 2x)", $c, 1000 * $t{$c}, $r), $r <= 2);
    my $s = $t{"sdcv found"} / $t{$c};
    check(sprintf("%-16s sdcv found is %.1fx slower (>= 4x)", $c, $s), $s >= 4);
    check(sprintf("%-16s peak %d KiB (< 4 MB)", $c, $k{$c}), $k{$c} < 4096);
  }
  my $b = $t{"mirka first run"} / $t{"tabfile build"};
  check(sprintf("first run %.0f ms = %.2fx tabfile %.0f ms (<= 0.5x)", 1000 * $t{"mirka first run"}, $b,
                1000 * $t{"tabfile build"}), $b <= 0.5);
  check(sprintf("first run peak %d KiB (< 16 MB)", $k{"mirka first run"}), $k{"mirka first run"} < 16384);
  exit($ok ? 0 : 1);
'
