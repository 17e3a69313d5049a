#!/usr/bin/env bash
# The cost of the terminal during an index build: mirka builds the index of
# a synthetic dictionary (N records, 480,000 by default) in a scripted
# session and on a terminal (tmux), R times each, taking turns; the median
# wall-clock and CPU (user + system) times and their ratios are printed.
#   bench/terminal/run.sh [N] [R]
# MIRKA names the program (default: build/bin/mirka of this tree).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$here/../.."
mirka="${MIRKA:-$root/build/bin/mirka}"
n="${1:-480000}"
runs="${2:-5}"
[ -x "$mirka" ] || { echo "bench: $mirka is not built" >&2; exit 1; }
command -v tmux >/dev/null || { echo "bench: needs tmux" >&2; exit 1; }

work="$(mktemp -d)"
sock="mirka-bench-$$"
trap 'tmux -L "$sock" kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
perl "$root/bench/lookup/gen.pl" "$n" "$work/big.dic" "$work/big.tab"
printf 'Dic_1=big\r\nSyn=none\r\n' >"$work/MIRKA.CFG"
: >"$work/none.syn"
mkdir "$work/session"

# One build in a scripted session (an input file: no terminal is used).
# Prints "wall user system" in seconds.
scripted() {
  rm -f "$work/big.idx"
  printf 'apple\r\n' >"$work/session/text"
  : >"$work/session/input"
  (cd "$work" && TIMEFORMAT='%R %U %S' &&
    { time ADI_SESSION="$work/session" "$mirka" </dev/null >/dev/null 2>&1; } 2>&1)
}

# One build on an 80 x 24 terminal. The key for the notice before the build
# is typed ahead, so no waiting for the driver is counted.
terminal() {
  rm -f "$work/big.idx" "$work/times"
  printf 'apple\r\n' >"$work/session/text"
  rm -f "$work/session/input"
  tmux -L "$sock" -f /dev/null new-session -d -s b -x 80 -y 24 \
    "cd '$work' && sleep 0.3 && TIMEFORMAT='%R %U %S' && { time ADI_SESSION='$work/session' TERM=xterm '$mirka'; } 2>'$work/times.tmp'; mv '$work/times.tmp' '$work/times'"
  tmux -L "$sock" send-keys -t b Space
  while [ ! -s "$work/times" ]; do sleep 0.05; done
  while tmux -L "$sock" has-session -t b 2>/dev/null; do sleep 0.05; done
  cat "$work/times"
}

: >"$work/s.txt"
: >"$work/t.txt"
for _ in $(seq "$runs"); do
  scripted >>"$work/s.txt"
  terminal >>"$work/t.txt"
done
# Median in milliseconds of the wall time (which 1) or of user + system (2).
median() {
  awk -v w="$2" '{print (w == 1 ? $1 : $2 + $3) * 1000}' "$1" | sort -n |
    awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'
}
sw=$(median "$work/s.txt" 1); tw=$(median "$work/t.txt" 1)
sc=$(median "$work/s.txt" 2); tc=$(median "$work/t.txt" 2)
echo "records: $n   runs: $runs"
echo "scripted build: wall $sw ms, cpu $sc ms (medians)"
echo "terminal build: wall $tw ms, cpu $tc ms (medians)"
awk -v a="$sw" -v b="$tw" -v c="$sc" -v d="$tc" \
  'BEGIN {printf "terminal / scripted: wall %.3f, cpu %.3f\n", b / a, d / c}'
