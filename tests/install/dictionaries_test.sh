#!/usr/bin/env bash
# scripts/dictionaries.sh on small sources of our own (EDICT and FREEDICT
# name them), as a user runs it: the settings found from any directory, a
# registered word and an edited MIRKA.CFG surviving a run again, a built
# dictionary that took lines of the user's kept.
# MIRKA_BUILD is the build tree, MIRKA_WORK a scratch directory. With the
# argument "installed", the script and programs of the tree installed in
# MIRKA_PREFIX.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$MIRKA_WORK/dictionaries${1:+-$1}
rm -rf "$work"
mkdir -p "$work/home" "$work/elsewhere"
export LC_ALL=C.UTF-8 HOME=$work/home
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME MIRKA_CFG ADI_SESSION
if [ "${1:-}" = installed ]; then
  script=$MIRKA_PREFIX/share/mirka/dictionaries.sh
  unset LEXMAP MIRKA
  mirka=$MIRKA_PREFIX/bin/mirka
else
  script=$(cd "$here/../.." && pwd)/scripts/dictionaries.sh
  export LEXMAP=$MIRKA_BUILD/bin/lexmap MIRKA=$MIRKA_BUILD/bin/mirka
  mirka=$MIRKA
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected [$2], got [$1]"; }
expect_has() { case $1 in *"$2"*) ;; *) fail "$3: [$2] not in [$1]" ;; esac; }

# The sources: EDICT in EUC-JP, a dictd database of two FreeDict entries.
iconv -f UTF-8 -t EUC-JP "$here/fixtures/edict.txt" >"$work/edict"
b64() {  # dictd's base-64 number
  local digits=ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/ n=$1 s=""
  while :; do s=${digits:n % 64:1}$s; n=$((n / 64)); [ $n -gt 0 ] || break; done
  printf %s "$s"
}
: >"$work/fd.dict"
: >"$work/fd.index"
entry() {
  local at
  at=$(stat -c %s "$work/fd.dict")
  printf '%s' "$2" >>"$work/fd.dict"
  printf '%s\t%s\t%s\n' "$1" "$(b64 "$at")" "$(b64 "$(printf '%s' "$2" | wc -c)")" >>"$work/fd.index"
}
entry dog $'dog <n>\n犬, 狗\n'
entry run $'run <v>\n走る\n'
export EDICT=$work/edict FREEDICT=$work/fd.index

dir=$HOME/.local/share/mirka
cfg=$HOME/.config/mirka/MIRKA.CFG
setup() { bash "$script" ${1+"$1"} >"$work/out" 2>&1 || { cat "$work/out" >&2; fail "dictionaries.sh"; }; cat "$work/out"; }
lookup() { (cd "$work/elsewhere" && "$mirka" lookup "$@"); }

out=$(setup)
expect_has "$out" "Settings installed as $cfg, where mirka looks." "first run"
expect_has "$out" "$mirka lookup dog" "the line to try"
[ -f "$dir/user-en.dic" ] && [ ! -s "$dir/user-en.dic" ] || fail "no empty user-en.dic"
[ -f "$dir/user-ja.dic" ] && [ ! -s "$dir/user-ja.dic" ] || fail "no empty user-ja.dic"
cmp -s "$dir/MIRKA.CFG" "$cfg" || fail "the installed settings differ from the directory's"
expect_has "$(tr -d '\r' <"$cfg")" $'Dic_Pass=~/.local/share/mirka/\nDic_1=english\nDic_2=user-en\nDic_5=japanese\nDic_6=user-ja' "settings"
# Found from any directory, with no MIRKA_CFG.
for d in "$work/elsewhere" / "$HOME"; do
  expect_has "$(cd "$d" && "$mirka" lookup dog)" "english" "lookup dog in $d"
done
expect_has "$(lookup 林檎)" "apple" "a Japanese word"

# A word registered goes to user-en.dic, the last of the English chain.
mkdir "$work/s"
printf 'bzip2\r\n' >"$work/s/text"
echo "1 1" >"$work/s/cursor"
printf 'yes\nline bzip2 n compressor\n' >"$work/s/input"
(cd "$work/elsewhere" && ADI_SESSION="$work/s" "$mirka")
expect_eq "$(cat "$dir/user-en.dic")" $'bzip2 n compressor\r' "user-en.dic after registering"
cp "$dir/user-en.dic" "$work/user-en.before"
cp "$dir/english.dic" "$work/english.before"
touch -d 2020-01-01 "$dir/english.dic"  # a time the rewrite of a file would change

# The user edits the settings mirka reads; the script runs again.
sed -i 's/^Mode=1/Mode=2/' "$cfg"
cp "$cfg" "$work/cfg.before"
out=$(setup)
cmp -s "$dir/user-en.dic" "$work/user-en.before" || fail "user-en.dic changed by a run again"
cmp -s "$cfg" "$work/cfg.before" || fail "the edited MIRKA.CFG changed by a run again"
cmp -s "$dir/english.dic" "$work/english.before" || fail "english.dic differs though its sources did not"
expect_eq "$(date -r "$dir/english.dic" +%Y)" 2020 "english.dic rewritten with the same bytes (its index would be rebuilt)"
expect_has "$out" "Kept $cfg: it was changed since this script wrote it; the new one is $cfg.new" "edited settings"
expect_has "$out" $'  yours:  Mode=2\n  new:    Mode=1' "what differs"
[ -f "$cfg.new" ] || fail "no MIRKA.CFG.new"
[ ! -e "$dir/MIRKA.CFG.new" ] && [ ! -e "$dir/english.dic.new" ] || fail "a .new beside a file nobody changed"
expect_has "$(lookup bzip2)" "compressor" "the registered word after a run again"

# Settings in the old place, where the word went into english.dic: that
# dictionary is kept as it is and the new build written beside it.
printf 'gzip n packer\r\n' >>"$dir/english.dic"
touch -d "1 hour ago" "$dir/english.idx"  # as a registration that left the index for the next run
cp "$dir/english.dic" "$work/english.before"
out=$(setup)
cmp -s "$dir/english.dic" "$work/english.before" || fail "english.dic with the user's line was overwritten"
expect_has "$out" "Kept $dir/english.dic: it holds lines this script did not write (words registered into it?); the new one is $dir/english.dic.new" "kept dictionary"
[ -s "$dir/english.dic.new" ] || fail "no english.dic.new"
expect_has "$(lookup gzip)" "packer" "the user's line still found"
cmp -s "$dir/user-en.dic" "$work/user-en.before" || fail "user-en.dic changed by the third run"

# Settings of the user's own, never written: the line to try still goes
# through them, and nothing is installed over them.
rm -f "$cfg" "$cfg.new"
printf 'Dic_1=mine\r\n' >"$cfg"
sed -i '/config\/mirka\/MIRKA.CFG$/d' "$dir/dictionaries.sha256"
out=$(setup)
expect_eq "$(cat "$cfg")" $'Dic_1=mine\r' "the user's own settings"
expect_has "$out" "Kept $cfg" "the user's own settings"

# A directory too long for Dic_Pass: its MIRKA.CFG names the files from
# its own place, and the line to try names it.
long=$work/$(printf 'd%.0s' {1..70})
out=$(setup "$long")
expect_has "$out" "  MIRKA_CFG=$long/MIRKA.CFG $mirka lookup dog" "the line to try for a long directory"
expect_has "$(MIRKA_CFG=$long/MIRKA.CFG lookup dog)" "english" "lookup through a long directory's settings"
echo "ok dictionaries${1:+ $1}"
