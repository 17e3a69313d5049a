#!/bin/sh
# Times lexmap's three conversions on texts of about 100 MB against cat and
# sed, mawk and perl one-liners doing about the same rewriting, and reports
# lexmap's peak memory. Run by hand: bench/lexmap/run.sh [BUILD_DIR] [SIZE]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
size=${2:-100000000}
lexmap=$(cd "$build/bin" && pwd)/lexmap
work=${TMPDIR:-/tmp}/lexmap-bench
mkdir -p "$work"
cd "$work"
export LC_ALL=C

for tool in hyperfine mawk perl sed /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool (apt-get install hyperfine mawk time)"; exit 1; }
done

for form in oneline standard vazora; do
  [ -s "$form.txt" ] && [ "$(stat -c %s "$form.txt")" -ge "$size" ] ||
    perl "$here/gen.pl" "$form" "$size" >"$form.txt"
done
ls -l oneline.txt standard.txt vazora.txt

# Mode 2: article to the front, blanks of the headword to '+', '///' to three
# blanks, ' / ' to ' ; '.
sed2='s/^([^,]*), (be|the|an|a)/\2 \1/; h; s/ \/\/\/.*//; s/ /+/g; x; s/^[^/]* \/\/\// \/\/\//; s/\/\/\//   /g; s/ \/ / ; /g; H; x; s/\n//'
mawk2='{ if (match($0, /, (be|the|an|a)/)) { a = substr($0, RSTART + 2, RLENGTH - 2); $0 = a " " substr($0, 1, RSTART - 1) substr($0, RSTART + RLENGTH) }
  i = index($0, " ///"); h = substr($0, 1, i - 1); r = substr($0, i); gsub(/ /, "+", h); gsub(/\/\/\//, "   ", r); gsub(/ \/ /, " ; ", r); print h r }'
perl2='s/^(.*?), (be|the|an|a)/$2 $1/; s{^(.*?)(?= ///)}{(my $x = $1) =~ tr/ /+/; $x}e; s{///}{   }g; s{ / }{ ; }g'

# Mode 1: pairs of lines joined by a TAB, headword as above, ' / ' to ' ; '.
sed1='s/\r$//; s/^([^,]*), (be|the|an|a)/\2 \1/; s/ /+/g; N; s/\n/\t/; s/ \/ / ; /g'
mawk1='NR % 2 { sub(/\r$/, ""); if (match($0, /, (be|the|an|a)/)) $0 = substr($0, RSTART + 2, RLENGTH - 2) " " substr($0, 1, RSTART - 1) substr($0, RSTART + RLENGTH); gsub(/ /, "+"); h = $0; next }
  { gsub(/ \/ /, " ; "); print h "\t" $0 }'
perl1='if ($. % 2) { s/\r\n$//; s/^(.*?), (be|the|an|a)/$2 $1/; tr/ /+/; $h = $_; $_ = ""; next } s{ / }{ ; }g; $_ = "$h\t$_"'

# Mode 3: headword with '+' to blanks and the article to the end, part code
# dropped for single words, ';' to ' / '.
sed3='h; s/[ \t].*//; s/\+/ /g; s/^(be|the|a|an) (.*)/\2, \1/; s/$/\r/; x; t r; :r; s/^[^ \t]*\+[^ \t]*[ \t]+//; t m; s/^[^ \t]*[ \t]+[^ \t]*[ \t]+//; :m; s/ ?; ?/ \/ /g; H; x'
mawk3='{ i = match($0, /[ \t]/); h = substr($0, 1, i - 1); r = substr($0, i); sub(/^[ \t]+/, "", r)
  if (index(h, "+")) gsub(/\+/, " ", h); else sub(/^[^ \t]*[ \t]+/, "", r)
  if (match(h, /^(be|the|a|an) /)) h = substr(h, RLENGTH + 1) ", " substr(h, 1, RLENGTH - 1)
  gsub(/ ?; ?/, " / ", r); print h "\r"; print r }'
perl3='my ($h, $r) = /^([^ \t]*)[ \t]+(.*)$/s; if ($h =~ tr/+/ /) {} else { $r =~ s/^[^ \t]*[ \t]+// } $h =~ s/^(be|the|a|an) (.*)/$2, $1/; $r =~ s/ ?; ?/ \/ /g; $_ = "$h\r\n$r"'

# lexmap against cat with many runs, since the machine may be shared, then
# against the one-liners with a few; medians are printed from the exports.
bench() {  # mode source sed mawk perl
  hyperfine --warmup 3 --runs "${RUNS:-40}" --export-json "mode$1-cat.json" --export-markdown "mode$1-cat.md" \
    -n "lexmap $1" "'$lexmap' $1 $2 /dev/null" \
    -n "lexmap $1 (to a file)" "'$lexmap' $1 $2 out.txt" \
    -n cat "cat $2 >/dev/null"
  hyperfine --warmup 1 --runs 5 --export-json "mode$1-tools.json" --export-markdown "mode$1-tools.md" \
    -n "lexmap $1" "'$lexmap' $1 $2 /dev/null" \
    -n sed "sed -E '$3' $2 >/dev/null" \
    -n mawk "mawk '$4' $2 >/dev/null" \
    -n perl "perl -pe '$5' $2 >/dev/null"
}

medians() {  # json files; times also as multiples of the first file's cat
  perl -MJSON::PP -e 'my @runs = map { open my $h, "<", $_ or die; local $/; @{decode_json(<$h>)->{results}} } @ARGV;
    my ($cat) = map { 1000 * $_->{median} } grep { $_->{command} eq "cat" } @runs;
    printf "  %-24s median %8.1f ms  %6.2f x cat\n", $_->{command}, 1000 * $_->{median}, 1000 * $_->{median} / $cat for @runs' "$@"
}

bench 2 oneline.txt "$sed2" "$mawk2" "$perl2"
bench 1 standard.txt "$sed1" "$mawk1" "$perl1"
bench 3 vazora.txt "$sed3" "$mawk3" "$perl3"

for m in 1 2 3; do
  case $m in 1) src=standard.txt ;; 2) src=oneline.txt ;; 3) src=vazora.txt ;; esac
  /usr/bin/time -v "$lexmap" $m $src out.txt 2>&1 | sed -n "s/.*Maximum resident set size (kbytes): /lexmap $m peak RSS (KiB): /p"
done
for m in 2 1 3; do
  echo "mode $m:"
  medians "mode$m-cat.json" "mode$m-tools.json"
done
