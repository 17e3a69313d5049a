#!/usr/bin/env bash
# Each lexmap import on Debian's real dictionaries: time, peak memory and the
# counts of the summary, beside pyglossary converting the same source to its
# Tabfile form (when python3-pyglossary is installed; it has no EDICT
# reader). Then the index build of the two dictionaries made by
# scripts/dictionaries.sh, and the share of the words of bench/import/prose.txt
# that mirka translates with the real english.dic against the sample one.
# Runs by hand, never in CI. Usage: bench/import/run.sh [BUILD_DIR]
#   RUNS=N lexmap runs per import (median, default 3), PEER_RUNS=N for pyglossary (default 1),
#   ROUNDS=N rounds of both, side by side, for each source pyglossary reads (default 5;
#   dictd 1). The time of a source with a peer and its ratio are the medians of the rounds.
# Targets: each import 10x faster than pyglossary on the same source, peak
# memory under 64 MB, each index build under 1 s.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:-$root/build}"
lexmap="$build/bin/lexmap"
mirka="$build/bin/mirka"
edict=/usr/share/edict/edict
freedict=/usr/share/dictd/freedict-eng-jpn.index
for f in "$lexmap" "$mirka"; do
  [ -x "$f" ] || { echo "bench: $f is not built (cmake --build build)" >&2; exit 1; }
done
for f in "$edict" "$freedict"; do
  [ -f "$f" ] || { echo "bench: $f is missing (bash scripts/deps.sh bench installs it)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (bash scripts/deps.sh bench installs it)" >&2; exit 1; }
command -v hyperfine >/dev/null || { echo "bench: hyperfine is missing (bash scripts/deps.sh bench installs it)" >&2; exit 1; }
pyglossary=""
command -v pyglossary >/dev/null && pyglossary=pyglossary
if [ -n "$pyglossary" ] && ! command -v dictzip >/dev/null; then
  echo "bench: dictzip is missing, so the StarDict source has a plain .dict (bash scripts/deps.sh bench installs it)" >&2
fi
runs=${RUNS:-3}

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# measure NAME COMMAND...: median wall time of $runs runs (seconds, to the
# millisecond: time's own figure has only hundredths, too coarse for a ratio
# to a few hundredths) and the largest peak resident size (MB), into
# $work/NAME.t, .mb; stderr of the last run into $work/NAME.err.
measure() {
  local name=$1 k
  shift
  : >"$work/$name.times"
  local mb=0
  for ((k = 0; k < runs; k++)); do
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/$name.time" "$@" >/dev/null 2>"$work/$name.err"
    end=$(date +%s%N)
    read -r kb <"$work/$name.time"
    awk -v n=$((end - start)) 'BEGIN { printf "%.3f\n", n / 1e9 }' >>"$work/$name.times"
    mb=$(awk -v a="$mb" -v b="$kb" 'BEGIN { m = b / 1024; print (m > a ? m : a) }')
  done
  sort -n "$work/$name.times" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' >"$work/$name.t"
  printf '%.1f\n' "$mb" >"$work/$name.mb"
}

# side_by_side NAME ROUNDS LEXMAP_COMMAND PEER_COMMAND: ROUNDS rounds, each
# the lexmap runs (RUNS, after a warm-up) and then the peer's (PEER_RUNS),
# back to back under hyperfine, so that both meet the same state of the
# machine and neither figure holds a starter's own time. Writes the medians
# over the rounds of each side's median (seconds) and of their ratio into
# $work/NAME.lt, .pt and .ratio.
side_by_side() {
  local name=$1 rounds=$2 k
  : >"$work/$name.rounds"
  for ((k = 0; k < rounds; k++)); do
    hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/$name.l.json" "$3" >/dev/null 2>&1
    hyperfine -N --runs "${PEER_RUNS:-1}" --export-json "$work/$name.p.json" "$4" >/dev/null 2>&1
    python3 -c 'import json, sys
l, p = (json.load(open(f))["results"][0]["median"] for f in sys.argv[1:3])
print(l, p, p / l)' "$work/$name.l.json" "$work/$name.p.json" >>"$work/$name.rounds"
  done
  local col file
  for col in 1 2 3; do
    file=$work/$name.$( [ $col = 1 ] && echo lt || { [ $col = 2 ] && echo pt || echo ratio; } )
    awk -v c=$col '{ print $c }' "$work/$name.rounds" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' >"$file"
  done
}

count() {  # count NAME: records read, lines written, records merged, records refused
  awk '/ lines written from / { for (i = 1; i <= NF; i++) if ($i == "lines") w = $(i - 1); r = $(NF - 1) }
       / records merged / { m = $1 }
       / records refused$/ { f = $1 }
       END { printf "%s %s %s %s", r, w, m, f }' "$work/$1.err"
}

# The StarDict and tab-separated sources, made once by pyglossary from
# FreeDict (not timed), when it is there. Its StarDict data is compressed by
# dictzip (as StarDict dictionaries are distributed) only when dictzip is
# installed, else left plain.
sources=(dictd edict edict_reverse english_merged)
if [ -n "$pyglossary" ]; then
  echo "bench: making the Tabfile and StarDict forms of FreeDict with pyglossary (not timed) ..." >&2
  pyglossary "$freedict" "$work/fd.txt" --read-format=DictOrg --write-format=Tabfile --no-progress-bar >/dev/null 2>&1
  mkdir -p "$work/sd"
  pyglossary "$work/fd.txt" "$work/sd/fd.ifo" --read-format=Tabfile --write-format=Stardict --no-progress-bar >/dev/null 2>&1
  sources+=(tsv stardict)
fi

declare -A lexmap_cmd peer_cmd
lexmap_cmd[dictd]="$lexmap import $freedict $work/out.dic"
lexmap_cmd[edict]="$lexmap import edict $edict $work/out.dic"
lexmap_cmd[edict_reverse]="$lexmap import --reverse edict $edict $work/out.dic"
lexmap_cmd[english_merged]="$lexmap import $freedict --reverse edict $edict $work/out.dic"
lexmap_cmd[tsv]="$lexmap import tsv $work/fd.txt $work/out.dic"
lexmap_cmd[stardict]="$lexmap import $work/sd/fd.ifo $work/out.dic"
if [ -n "$pyglossary" ]; then
  peer_cmd[dictd]="pyglossary $freedict $work/peer.txt --read-format=DictOrg --write-format=Tabfile --no-progress-bar"
  peer_cmd[tsv]="pyglossary $work/fd.txt $work/peer.txt --read-format=Tabfile --write-format=Tabfile --no-progress-bar"
  peer_cmd[stardict]="pyglossary $work/sd/fd.ifo $work/peer.txt --read-format=Stardict --write-format=Tabfile --no-progress-bar"
fi

printf '%-15s %9s %8s %9s %9s %9s %8s | %11s %8s %8s\n' source "lexmap s" "peak MB" read written merged refused "pyglossary" "peak MB" ratio
for s in "${sources[@]}"; do
  # shellcheck disable=SC2086
  measure "lm_$s" ${lexmap_cmd[$s]}
  read -r r w m f <<<"$(count "lm_$s")"
  peer="-" peer_mb="-" ratio="-"
  lm_time=$(cat "$work/lm_$s.t")
  if [ -n "${peer_cmd[$s]:-}" ]; then
    # The peer's peak memory from one run; the times side by side, in
    # ROUNDS rounds (one for dictd, where the peer takes tens of seconds).
    saved=$runs
    runs=1
    # shellcheck disable=SC2086
    measure "pg_$s" ${peer_cmd[$s]}
    runs=$saved
    peer_mb=$(cat "$work/pg_$s.mb")
    rounds=${ROUNDS:-5}
    [ "$s" = dictd ] && rounds=1
    side_by_side "sb_$s" "$rounds" "${lexmap_cmd[$s]}" "${peer_cmd[$s]}"
    lm_time=$(awk '{ printf "%.3f", $1 }' "$work/sb_$s.lt")
    peer=$(awk '{ printf "%.3f", $1 }' "$work/sb_$s.pt")
    ratio=$(awk '{ printf "%.0fx", $1 }' "$work/sb_$s.ratio")
  fi
  printf '%-15s %9s %8s %9s %9s %9s %8s | %11s %8s %8s\n' "$s" "$lm_time" "$(cat "$work/lm_$s.mb")" \
    "$r" "$w" "$m" "$f" "$peer" "$peer_mb" "$ratio"
done

# The dictionaries of the set-up script, and the index build of each: one
# scripted mirka run on a fresh copy without its index.
echo
# Its settings go to a config directory of this run, not the user's.
XDG_CONFIG_HOME="$work/config" bash "$root/scripts/dictionaries.sh" "$work/dicts" >/dev/null
index_build() {  # index_build BASE WORD
  local d="$work/ix_$1"
  rm -rf "$d" && mkdir -p "$d/s"
  cp "$work/dicts/$1.dic" "$work/dicts/english.syn" "$d/"
  printf 'Dic_1=english\r\nDic_5=japanese\r\nSyn=english\r\nPart=1\r\n' >"$d/MIRKA.CFG"
  printf '%s\r\n' "$2" >"$d/s/text"
  echo "1 1" >"$d/s/cursor"
  : >"$d/s/input"
  (cd "$d" && /usr/bin/time -f '%e' -o "$d/t" env ADI_SESSION="$d/s" "$mirka" >/dev/null 2>&1)
  [ -f "$d/$1.idx" ] || { echo "bench: no index built for $1.dic" >&2; exit 1; }
  printf 'index build %-13s %6s s  (%s lines)\n' "$1.dic" "$(cat "$d/t")" "$(wc -l <"$d/$1.dic")"
}
index_build english dog
index_build japanese "$(printf '\xe7\x8a\xac' | iconv -f UTF-8 -t CP932)"

# Share of the running words of the prose that mirka translates: one
# scripted run per word, with the word alone on its line.
share() {  # share SETTINGS_DIR LABEL
  local d="$work/share" total=0 hit=0 w missed=""
  rm -rf "$d" && mkdir -p "$d/s"
  cp "$1"/MIRKA.CFG "$d/"
  for f in english.dic english.syn japanese.dic; do [ -f "$1/$f" ] && cp "$1/$f" "$d/"; done
  : >"$d/s/input"
  echo "1 1" >"$d/s/cursor"
  while read -r w; do
    printf '%s\r\n' "$w" >"$d/s/text"
    (cd "$d" && ADI_SESSION="$d/s" "$mirka" >/dev/null 2>&1) || true
    total=$((total + 1))
    if grep -q '( ' "$d/s/text"; then hit=$((hit + 1)); else missed="$missed $w"; fi
  done < <(tr -c "A-Za-z'\n" '\n' <"$here/prose.txt" | grep -v '^$' | sed "s/^'//; s/'\$//")
  awk -v h="$hit" -v t="$total" -v l="$2" 'BEGIN { printf "%-44s %d of %d words, %.1f%%\n", l, h, t, 100 * h / t }'
  echo "  not translated:$(echo "$missed" | tr ' ' '\n' | sort -u | head -40 | tr '\n' ' ')"
}
echo
echo "Words of bench/import/prose.txt that mirka translates:"
share "$root/samples" "sample english.dic (25 words)"
share "$work/dicts" "real english.dic (scripts/dictionaries.sh)"
