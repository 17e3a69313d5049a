#!/usr/bin/env bash
# One case of the installed tree (see CMakeLists.txt): bash install_test.sh CASE.
# MIRKA_PREFIX is the scratch prefix, MIRKA_BUILD the build tree, MIRKA_WORK
# a scratch directory of this test's own.
set -euo pipefail
case_name=$1
prefix=$MIRKA_PREFIX
work=$MIRKA_WORK/$case_name
rm -rf "$work"
mkdir -p "$work"
export LC_ALL=C.UTF-8
# Nothing of the user's own settings or caches.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
unset MIRKA_CFG MIRKA ADI_SESSION
mkdir -p "$HOME"

prog_dir=$prefix/bin
fail() { echo "FAIL: $*" >&2; exit 1; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: expected [$2], got [$1]"; }
expect_has() { case $1 in *"$2"*) ;; *) fail "$3: [$2] not in [$1]" ;; esac; }
sjis_to_utf8() { iconv -c -f CP932 -t UTF-8; }
# The shipped settings without Base, Senses, Items and Fallback, which these
# runs predate.
old_settings() { sed -i "/^\(Base\|Senses\|Items\|Fallback\|JSyn\)=/d" "$1"; }

# Runs the bash completion of program $1, as an interactive bash loads
# it, for the words "$2" (the last one is completed); prints the choices
# one a line.
complete_words() {
  local file=$prefix/share/bash-completion/completions/$1
  [ -f "$file" ] || fail "no completion file $file"
  mkdir -p "$work/files"
  (cd "$work/files" && bash --norc --noprofile -i -c '
      source "$1"
      compspec=$(complete -p "$2") || exit 3
      fn=${compspec#*-F }; fn=${fn%% *}
      read -ra COMP_WORDS <<<"$3"
      case $3 in *" ") COMP_WORDS+=("") ;; esac
      COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
      COMP_LINE=$3; COMP_POINT=${#3}
      "$fn" "$2" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
      printf "%s\n" "${COMPREPLY[@]}" | sort' _ "$file" "$1" "$2" 2>/dev/null)
}

case $case_name in
prefix)
  rm -rf "$prefix"
  "$MIRKA_CMAKE" --install "$MIRKA_BUILD" --prefix "$prefix" >/dev/null
  for f in bin/mirka bin/lexmap bin/mirka-edit \
           share/mirka/MIRKA.CFG share/mirka/english.dic share/mirka/japanese.dic \
           share/mirka/english.syn share/mirka/japanese.syn share/mirka/sample.txt share/mirka/pdic/standard.txt share/mirka/dictionaries.sh \
           share/vim/vimfiles/pack/mirka/start/mirka/plugin/mirka.vim \
           share/vim/vimfiles/pack/mirka/start/mirka/doc/tags \
           share/nvim/site/pack/mirka/start/mirka/plugin/mirka.vim share/emacs/site-lisp/mirka.el \
           share/bash-completion/completions/mirka share/man/man1/mirka.1.gz \
           share/man/man5/mirka.cfg.5.gz; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
  done
  ;;

mirka_session)
  # The README's first run, with the installed program and samples.
  cp "$prefix"/share/mirka/{english.dic,japanese.dic,english.syn,MIRKA.CFG} "$work/"
  old_settings "$work/MIRKA.CFG"
  mkdir "$work/s"
  printf 'The dog runs.\r\n' >"$work/s/text"
  echo "1 9" >"$work/s/cursor"
  : >"$work/s/input"
  (cd "$work" && ADI_SESSION="$work/s" "$prefix/bin/mirka")
  got=$(sjis_to_utf8 <"$work/s/text" | tr -d '\r')
  expect_eq "$got" "The dog runs( 走る_(3sg),運営する_(3sg),動く_(3sg) )." "text after the run"
  [ -f "$work/english.idx" ] || fail "no index built beside the dictionary"
  ;;

mirka_shared_samples)
  # The installed samples used in place from another directory, through
  # $MIRKA_CFG, by a user who cannot write them: the index goes to the
  # user's cache, nothing is written beside the samples.
  as_user=()
  mirka=$prefix/bin/mirka
  if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    # The build tree may sit below a directory that only root can enter:
    # the other user gets a directory of its own, with the program in it.
    work=$(mktemp -d /tmp/mirka-install-test.XXXXXX)
    trap 'rm -rf "$work"' EXIT
    chmod 0755 "$work"
    mkdir -p "$work/bin"
    cp "$prefix/bin/mirka" "$work/bin/"
    mirka=$work/bin/mirka
    HOME=$work/home
    mkdir -p "$HOME"
  fi
  share=$work/share
  cp -r "$prefix/share/mirka" "$share"
  old_settings "$share/MIRKA.CFG"
  chmod -R a+rX,a-w "$share"
  chmod 0777 "$work" "$HOME"
  mkdir -p "$work/s" "$work/cwd"
  chmod 0777 "$work/s" "$work/cwd"
  printf 'The dog runs.\r\n' >"$work/s/text"
  echo "1 9" >"$work/s/cursor"
  : >"$work/s/input"
  chmod 0666 "$work/s"/*
  run() { (cd "$work/cwd" && env MIRKA_CFG="$share/MIRKA.CFG" HOME="$HOME" XDG_CACHE_HOME="$HOME/.cache" "${as_user[@]}" "$@"); }
  run env ADI_SESSION="$work/s" "$mirka"
  got=$(sjis_to_utf8 <"$work/s/text" | tr -d '\r')
  expect_eq "$got" "The dog runs( 走る_(3sg),運営する_(3sg),動く_(3sg) )." "text after the run"
  [ -z "$(find "$share" -name '*.idx')" ] || fail "an index was written beside the read-only samples"
  ls "$HOME/.cache/mirka/"english-*.idx >/dev/null || fail "no index in the cache"
  expect_eq "$(run "$mirka" lookup 林檎)" "林檎	林檎		japanese		apple" "lookup of a Japanese word"
  json=$(run "$mirka" lookup --json runs)
  expect_has "$json" '"form": "run", "note": "(3sg)", "dict": "english", "key": "Dic_1"' "lookup --json"
  expect_has "$(run "$mirka" --help)" "Settings: $share/MIRKA.CFG (named by \$MIRKA_CFG)" "mirka --help"
  ;;

installed_tree_untouched)
  # Root is any user for the package's own directory: a lookup through the
  # installed settings writes nothing under the installed tree, and the
  # indexes go to the cache.
  share=$prefix/share/mirka
  [ -f "$share/.mirka-installed" ] || fail "no mark in the installed share/mirka"
  before=$(cd "$share" && find . -printf '%p %s %T@\n' | sort)
  got=$(cd "$work" && MIRKA_CFG="$share/MIRKA.CFG" "$prog_dir/mirka" lookup runs 林檎)
  expect_has "$got" "apple" "lookup through the installed settings"
  # A word no dictionary holds: nothing is registered into the package's.
  mkdir "$work/s"
  printf 'zzyzx\r\n' >"$work/s/text"
  echo "1 1" >"$work/s/cursor"
  printf 'yes\nline zzyzx n Z\n' >"$work/s/input"
  (cd "$work" && MIRKA_CFG="$share/MIRKA.CFG" ADI_SESSION="$work/s" "$prog_dir/mirka")
  expect_has "$(cat "$work/s/log")" "Dictionary is read-only ! Nothing registered. (english.dic: installed with the package)" "registration"
  after=$(cd "$share" && find . -printf '%p %s %T@\n' | sort)
  expect_eq "$after" "$before" "the installed tree after a lookup as $(id -un)"
  ls "$XDG_CACHE_HOME/mirka/"english-*.idx "$XDG_CACHE_HOME/mirka/"japanese-*.idx >/dev/null || fail "no index in the cache"
  ;;

no_settings)
  # With no settings file anywhere, the message names the set-up script
  # where this mirka's user has it: beside the installed program (reached
  # through a link too), its control bytes shown, not sent; and as in the
  # source tree when the program has no script beside it.
  odd=$work/$'pre\efix\n'
  mkdir -p "$work/cwd" "$work/links" "$odd/bin" "$odd/share/mirka" "$work/bare/bin"
  cp "$prog_dir/mirka" "$odd/bin/"
  cp "$prefix/share/mirka/dictionaries.sh" "$odd/share/mirka/"
  cp "$prog_dir/mirka" "$work/bare/bin/"
  ln -s "$prog_dir/mirka" "$work/links/mirka"
  # Each program, then the script its message names.
  cases=("$prog_dir/mirka" "$prefix/share/mirka/dictionaries.sh"
         "$work/links/mirka" "$prefix/share/mirka/dictionaries.sh"
         "$odd/bin/mirka" "$work/pre^[fix^J/share/mirka/dictionaries.sh"
         "$work/bare/bin/mirka" "scripts/dictionaries.sh")
  for ((i = 0; i < ${#cases[@]}; i += 2)); do
    rm -rf "$work/s"
    mkdir "$work/s"
    printf 'The dog runs.\r\n' >"$work/s/text"
    echo "1 9" >"$work/s/cursor"
    : >"$work/s/input"
    (cd "$work/cwd" && ADI_SESSION="$work/s" "${cases[i]}")
    expect_eq "$(grep '^msg0' "$work/s/log")" \
      "msg0 MIRKA.CFG can't open ! Run ${cases[i + 1]} or set MIRKA_CFG (none of ./MIRKA.CFG, ~/.config/mirka/MIRKA.CFG)" \
      "the message of ${cases[i]}"
  done
  ;;

lexmap_sample)
  "$prefix/bin/lexmap" 1 "$prefix/share/mirka/pdic/standard.txt" "$work/en.dic"
  got=$(sjis_to_utf8 <"$work/en.dic" | tr -d '\r')
  expect_has "$got" "be+able+to" "lexmap 1 of the installed sample"
  "$prefix/bin/lexmap" 3 "$work/en.dic" "$work/back.txt"
  [ -s "$work/back.txt" ] || fail "lexmap 3 wrote nothing"
  expect_has "$("$prefix/bin/lexmap" --version)" "lexmap " "lexmap --version"
  ;;

man_pages)
  pages=$(cd "$prefix/share/man" && ls man1/*.gz man5/*.gz)
  expect_eq "$(echo $pages)" "man1/lexmap.1.gz man1/mirka-edit.1.gz man1/mirka.1.gz man5/mirka.cfg.5.gz man5/mirka.dic.5.gz man5/mirka.syn.5.gz" "installed pages"
  for p in $pages; do
    f=$prefix/share/man/$p
    out=$(MANWIDTH=80 man -l "$f" 2>"$work/err") || fail "man -l $p failed: $(cat "$work/err")"
    [ ! -s "$work/err" ] || fail "man -l $p warns: $(cat "$work/err")"
    [ -n "$out" ] || fail "man -l $p rendered nothing"
    if command -v mandoc >/dev/null; then
      mandoc -T lint -W warning "$f" >&2 || fail "mandoc -T lint $p"
    fi
    zcat "$f" | groff -man -ww -z 2>"$work/err" || fail "groff $p"
    [ ! -s "$work/err" ] || fail "groff -ww $p warns: $(cat "$work/err")"
  done
  # The usage each program prints is its page's synopsis.
  for prog in mirka mirka-edit lexmap; do
    synopsis=$(MANWIDTH=200 man -l "$prefix/share/man/man1/$prog.1.gz" 2>/dev/null |
               sed -n '/^SYNOPSIS/,/^[A-Z]/p' | sed '1d;$d' | sed 's/^ *//' | grep .)
    help=$("$prefix/bin/$prog" --help)
    while IFS= read -r line; do
      expect_has "$help" "$line" "$prog --help against its man page"
    done <<<"$synopsis"
    expect_eq "$("$prefix/bin/$prog" --version | head -1)" "$prog $MIRKA_VERSION" "$prog --version"
  done
  ;;

options)
  # --help and --version answer and touch nothing; an unknown option is
  # refused, and a name that begins with '-' goes after --.
  mkdir "$work/files"
  cd "$work/files"
  for prog in mirka mirka-edit lexmap; do
    "$prog_dir/$prog" --help >/dev/null || fail "$prog --help"
    "$prog_dir/$prog" --version >/dev/null || fail "$prog --version"
    [ -z "$(ls -A)" ] || fail "$prog --help left $(ls -A)"
    if "$prog_dir/$prog" --bogus >/dev/null 2>"$work/err"; then fail "$prog --bogus accepted"; fi
    expect_has "$(cat "$work/err")" "'--bogus'" "$prog --bogus"
  done
  cp "$prefix/share/mirka/pdic/standard.txt" ./-src.txt
  "$prog_dir/lexmap" 1 -- -src.txt -dst.dic
  [ -s ./-dst.dic ] || fail "lexmap 1 -- -src.txt -dst.dic wrote nothing"
  ;;

completion_mirka)
  mkdir -p "$work/files"
  printf 'Dic_1=english\r\nDic_5=japanese\r\n' >"$work/files/MIRKA.CFG"
  expect_eq "$(complete_words mirka "mirka " | xargs)" "--check-config --help --version lookup lsp" "mirka's first word"
  expect_eq "$(complete_words mirka "mirka lookup --" | xargs)" "-- --dict --help --json" "lookup options"
  expect_eq "$(complete_words mirka "mirka lookup -" | xargs)" "- -- --dict --help --json" "lookup options and -"
  expect_eq "$(complete_words mirka "mirka lookup --dict " | xargs)" "1 2 3 4 5 6 7 english japanese" "--dict"
  expect_eq "$(complete_words mirka "mirka lookup -- --" | xargs)" "" "after --"
  # A settings file is outside input: nothing in a value is ever run or
  # expanded, whatever it holds.
  rm -f "$work/files/pwned" "$work/files/y"
  echo 'echo INJECTED >pwned' >"$work/files/x"
  printf '%s\r\n' 'Dic_1=$(sh x)' 'Dic_2=`id>y`' 'Dic_3=a;touch z' "Dic_4=q'\"w" 'Dic_5=*' 'Dic_6=${HOME}' >"$work/files/MIRKA.CFG"
  got=$(complete_words mirka "mirka lookup --dict ")
  [ ! -e "$work/files/pwned" ] && [ ! -e "$work/files/y" ] && [ ! -e "$work/files/z" ] || fail "completion ran a command from MIRKA.CFG"
  expected=$(printf '%s\n' 1 2 3 4 5 6 7 '\$\(sh\ x\)' '\`id\>y\`' 'a\;touch\ z' "q\\'\\\"w" '\*' '\$\{HOME\}' | sort)
  expect_eq "$got" "$expected" "hostile names offered quoted, never run"
  expect_eq "$(complete_words mirka 'mirka lookup --dict $')" "$(printf '%s\n' '\$\(sh\ x\)' '\$\{HOME\}' | sort)" "a prefix of a hostile name"
  ;;

completion_lexmap)
  mkdir -p "$work/files"
  touch "$work/files/standard.txt" "$work/files/two words.txt"
  expect_eq "$(complete_words lexmap "lexmap " | xargs)" "--help --version 1 2 3 import" "lexmap's first word"
  expect_eq "$(complete_words lexmap "lexmap 1 st")" "standard.txt" "mode 1 source"
  expect_eq "$(complete_words lexmap "lexmap 2 standard.txt tw")" "two words.txt" "a name with a blank"
  expect_eq "$(complete_words lexmap "lexmap 1 a b " | xargs)" "" "after both names"
  expect_eq "$(complete_words lexmap "lexmap import " | xargs)" "dictd edict standard.txt stardict tsv two words.txt" "import format"
  expect_eq "$(complete_words lexmap "lexmap import --" | xargs)" "--help --reverse" "import options"
  expect_eq "$(complete_words lexmap "lexmap import edict --reverse s" | xargs)" "standard.txt stardict" "import source"
  expect_eq "$(complete_words lexmap "lexmap import a.tsv ts" | xargs)" "tsv" "the format of a second source"
  ;;

completion_mirka_edit)
  mkdir -p "$work/files"
  touch "$work/files/sample.txt" "$work/files/-dash.txt"
  expect_eq "$(complete_words mirka-edit "mirka-edit --" | xargs)" "-- --help --version" "options"
  expect_eq "$(complete_words mirka-edit "mirka-edit sa")" "sample.txt" "file name"
  expect_eq "$(complete_words mirka-edit "mirka-edit -- -d")" "-dash.txt" "a name after --"
  expect_eq "$(complete_words mirka-edit "mirka-edit sample.txt " | xargs)" "" "one file only"
  ;;

vim_plugin)
  # Vim finds the installed package on its 'packpath', as Debian's Vim
  # finds /usr/share/vim/vimfiles, with no setup of the user's.
  command -v vim >/dev/null || { echo "vim not installed; skipped"; exit 0; }
  out=$(vim -N -u NORC -i NONE -es --cmd "set packpath^=$prefix/share/vim/vimfiles" \
        '+silent help mirka' '+redir! > /dev/stdout' '+echo exists(":Mirka") expand("%:t")' \
        '+redir END' '+qa!' </dev/null)
  expect_eq "$(echo $out)" "2 mirka.txt" ":Mirka and :help mirka from the installed plugin"
  if command -v nvim >/dev/null; then
    out=$(nvim --headless -u NORC -i NONE --cmd "set packpath^=$prefix/share/nvim/site" \
          '+lua io.stdout:write(vim.fn.exists(":Mirka"))' '+qa!' </dev/null 2>&1)
    expect_eq "$out" "2" ":Mirka in Neovim from the installed plugin"
  fi
  if command -v emacs >/dev/null; then
    emacs -Q --batch -L "$prefix/share/emacs/site-lisp" --eval "(require 'mirka)" >/dev/null 2>&1 ||
      fail "the installed mirka.el does not load"
  fi
  ;;

deb)
  # The package as CPack makes it from this build.
  (cd "$work" && "$MIRKA_CPACK" --config "$MIRKA_BUILD/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack"; }
  deb=$(ls "$work"/out/mirka_*.deb)
  info=$(dpkg-deb -I "$deb")
  expect_has "$info" "Package: mirka" "control"
  expect_has "$info" "Version: $MIRKA_VERSION" "control"
  depends=$(dpkg-deb -f "$deb" Depends)
  expect_has "$depends" "libc6" "Depends"
  expect_has "$depends" "libstdc++6" "Depends"
  contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
  for f in ./usr/bin/mirka ./usr/bin/lexmap ./usr/bin/mirka-edit ./usr/share/mirka/english.dic \
           ./usr/share/man/man1/mirka.1.gz ./usr/share/man/man5/mirka.dic.5.gz \
           ./usr/share/bash-completion/completions/lexmap \
           ./usr/share/vim/vimfiles/pack/mirka/start/mirka/plugin/mirka.vim ./usr/share/emacs/site-lisp/mirka.el; do
    grep -qx -- "$f" <<<"$contents" || fail "$f not in the package"
  done
  grep -qx -- ./usr/share/doc/mirka/copyright <<<"$contents" || fail "no copyright file in the package"
  dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/mirka/copyright >"$work/copyright"
  expect_has "$(cat "$work/copyright")" "Files: usr/share/mirka/*" "copyright of the samples"
  description=$(dpkg-deb -f "$deb" Description)
  for what in mirka-edit lexmap Vim Neovim Emacs "manual pages" "bash completion" "sample dictionaries" "set-up script"; do
    expect_has "$description" "$what" "Description"
  done
  # Installed into a scratch root with dpkg itself, used there, then
  # removed and purged: nothing is left but dpkg's own records. The
  # maintainer scripts run outside the root, which holds no shell.
  root=$work/root
  mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
  : >"$root/var/lib/dpkg/status"
  dpkg_root() { dpkg --root="$root" --force-not-root --force-script-chrootless --log=/dev/null "$@" >>"$work/dpkg.log" 2>&1; }
  if dpkg_root --force-depends -i "$deb"; then
    [ -x "$root/usr/bin/lexmap" ] || fail "dpkg -i left no lexmap"
    expect_has "$(zcat "$root/usr/share/man/man5/mirka.cfg.5.gz" | sed 's/\\://g')" "/usr/share/mirka/MIRKA.CFG" "paths in the packaged pages"
    "$root/usr/bin/lexmap" 1 "$root/usr/share/mirka/pdic/standard.txt" "$work/en.dic"
    # The installed settings, as the user running this test (root in CI).
    (cd "$work" && MIRKA_CFG="$root/usr/share/mirka/MIRKA.CFG" "$root/usr/bin/mirka" lookup runs 林檎 >"$work/lookup.out") ||
      fail "lookup through the installed settings: $(cat "$work/lookup.out")"
    expect_has "$(cat "$work/lookup.out")" "apple" "lookup through the installed settings"
    [ -z "$(find "$root/usr/share/mirka" -name '*.idx')" ] || fail "the lookup wrote an index into the package's directory"
    MIRKA_CFG="$root/usr/share/mirka/MIRKA.CFG" "$root/usr/bin/mirka" --check-config >"$work/check.out" ||
      fail "the installed settings do not pass the check: $(cat "$work/check.out")"
    # Without settings, the packaged mirka sends its user to the packaged script.
    (cd "$work" && "$root/usr/bin/mirka" --check-config >"$work/check.out") && fail "--check-config without settings passed"
    expect_has "$(cat "$work/check.out")" "Run $root/usr/share/mirka/dictionaries.sh or set MIRKA_CFG" "the packaged mirka without settings"
    dpkg_root -r mirka || { cat "$work/dpkg.log" >&2; fail "dpkg -r"; }
    left=$(cd "$root" && find . -mindepth 1 -path ./var -prune -o -print)
    [ -z "$left" ] || fail "dpkg -r left: $left"
    dpkg_root -P mirka || { cat "$work/dpkg.log" >&2; fail "dpkg -P"; }
    left=$(cd "$root" && find . -mindepth 1 -path ./var -prune -o -print; find var/lib/dpkg/info -name 'mirka.*')
    [ -z "$left" ] || fail "dpkg -P left: $left"
  elif [ "$(id -u)" = 0 ]; then
    cat "$work/dpkg.log" >&2
    fail "dpkg -i into a scratch root"
  else
    echo "dpkg -i into a scratch root not possible here; the package was checked with dpkg-deb:" >&2
    cat "$work/dpkg.log" >&2
  fi
  ;;

*) fail "unknown case $case_name" ;;
esac
echo "ok $case_name"
