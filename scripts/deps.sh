#!/usr/bin/env bash
# Installs what building and testing need, on Debian, without prompts.
# Does nothing when everything is already there.
set -euo pipefail
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
updated=""
install() {
  local need=() p
  for p in "$@"; do have "$p" || need+=("$p"); done
  [ ${#need[@]} -gt 0 ] || return 0
  local sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  if [ -z "$updated" ]; then $sudo_cmd apt-get update -qq; updated=1; fi
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${need[@]}"
}

install build-essential cmake g++ clang libgtest-dev tmux vim locales zlib1g-dev nlohmann-json3-dev
# Real dictionaries for the import test (never committed, see README).
install edict dict-freedict-eng-jpn
# The installed tree's tests: manuals linted and rendered, the .deb built
# (dpkg-shlibdeps, and file for CPack) and checked.
install mandoc man-db dpkg-dev file
# The power-loss test records the programs' file changes with strace.
install python3 strace
# The editor plugins are tested in the editors themselves.
install neovim emacs-nox elpa-package-lint elpa-eglot
# The fuzz targets need the sanitizer runtime of the clang that is installed.
clang_major=$(clang -dumpversion | cut -d. -f1)
install "libclang-rt-$clang_major-dev"
# The benchmarks, run by hand: bash scripts/deps.sh bench
if [ "${1:-}" = bench ]; then install hyperfine time python3-pyglossary dictzip sdcv stardict-tools mecab mecab-ipadic-utf8 wordnet; fi
