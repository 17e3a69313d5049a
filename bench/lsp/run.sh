#!/bin/sh
# Hover latency of mirka lsp on the real dictionaries, against mirka lookup
# of the same words in the same run, and the server's peak memory.
# Run by hand: bench/lsp/run.sh [BUILD_DIR] [DICT_DIR] [ROUNDS]
# DICT_DIR holds what scripts/dictionaries.sh makes (default its default,
# ${XDG_DATA_HOME:-~/.local/share}/mirka); ROUNDS of hovers (default 200).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
dir=${2:-${XDG_DATA_HOME:-$HOME/.local/share}/mirka}
rounds=${3:-200}
[ -f "$dir/MIRKA.CFG" ] || { echo "no $dir/MIRKA.CFG: build the dictionaries with scripts/dictionaries.sh $dir"; exit 1; }
exec python3 "$here/hover.py" "$build/bin/mirka" "$dir" "$rounds"
