#!/usr/bin/env bash
# The time from the plugin's command to the changed text in Vim, Neovim and
# Emacs, on buffers of 20, 2,000 and 20,000 lines, against bare mirka runs.
# Each editor runs headless with a clock of its own (reltime() in Vim and
# Neovim, float-time in Emacs) around R translations of one word in the
# middle line, each undone before the next; mirka gets an empty answer file
# (Select is off: every translation is written, nothing waited for). The
# median is printed in milliseconds. hyperfine times mirka alone in a
# session of the cursor's line and in one of the whole text.
#   bench/editors/run.sh [BUILD] [R] [SIZES]
# PLUGINS names the editors/ folder whose plugins are timed (default: this
# tree's), so that two versions compare on one machine; ENC=cp932 times a
# Shift-JIS file (CR LF) instead of a UTF-8 one.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
runs="${2:-15}"
sizes="${3:-20 2000 20000}"
plugins="$(cd "${PLUGINS:-$root/editors}" && pwd)"
enc="${ENC:-utf-8}"
case "$enc" in
  utf-8) vim_open=edit emacs_coding=utf-8-unix ;;
  cp932) vim_open='edit ++enc=cp932 ++ff=dos' emacs_coding=japanese-cp932-dos ;;
  *) echo "bench: ENC is utf-8 or cp932" >&2; exit 1 ;;
esac
mirka="$build/bin/mirka"
[ -x "$mirka" ] || { echo "bench: $mirka is not built" >&2; exit 1; }
for p in vim nvim emacs hyperfine; do
  command -v "$p" >/dev/null || { echo "bench: needs $p" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root"/samples/*.dic "$root"/samples/*.syn "$work/"
sed 's/^Select=.*/Select=0/' "$root/samples/MIRKA.CFG" >"$work/MIRKA.CFG"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_CACHE_HOME="$work/home/.cache"
export EMACS_INHIBIT_AUTOMATIC_NATIVE_COMPILATION=1 LANG=C.UTF-8
mkdir -p "$HOME"
# The plugins' mirka: an empty answer file makes the run scripted.
printf '#!/bin/sh\n: >"$ADI_SESSION/input"\nexec %s "$@"\n' "'$mirka'" >"$work/mirka"
chmod +x "$work/mirka"
# Builds the indexes, so that no run counts a first build.
(cd "$work" && "$mirka" lookup apple 林檎 >/dev/null)

# N lines of English and Japanese; the middle one holds the word.
text() {
  awk -v n="$1" 'BEGIN {
    for (i = 1; i <= n; i++) {
      if (i == int(n / 2)) print "The dog runs to the big apple tree by the stop."
      else if (i % 3 == 0) print "林檎の木の下で辞書を引いて単語を翻訳する、" i "行目。"
      else print "Line " i " of a plain text, with a few words that are not looked up."
    }
  }'
}

vim_script() {  # $1: out file
  cat <<VIM
set nocompatible
set rtp^=$plugins/vim
runtime plugin/mirka.vim
let g:mirka_program = '$work/mirka'
let g:mirka_dir = '$work'
autocmd User MirkaDone let g:done = reltimefloat(reltime(g:t0))
$vim_open $work/text.txt
call search('big apple')
normal! w
let times = []
for i in range($runs)
  let g:done = -1
  let g:t0 = reltime()
  call mirka#run()
  if has('nvim')
    lua vim.wait(10000, function() return vim.g.done >= 0 end, 1)
  endif
  call add(times, g:done)
  if getline('.') !~# 'apple( '
    call writefile(['no translation: ' . getline('.')], '$1')
    qa!
  endif
  silent undo
  call search('big apple')
  normal! w
endfor
call sort(times, 'f')
call writefile([printf('%.1f', times[len(times) / 2] * 1000)], '$1')
qa!
VIM
}

emacs_script() {  # $1: out file
  cat <<ELISP
(add-to-list 'load-path "$plugins/emacs")
(require 'mirka)
(setq mirka-program "$work/mirka" mirka-settings-directory "$work/")
(defvar bench-t0 0)
(defvar bench-done nil)
(advice-add 'mirka--finish :after (lambda (&rest _) (setq bench-done (- (float-time) bench-t0))))
(let ((coding-system-for-read '$emacs_coding)) (find-file "$work/text.txt"))
(let ((times nil) (orig (buffer-string)))
  (dotimes (_ $runs)
    (goto-char (point-min))
    (search-forward "big apple")
    (backward-word)
    (garbage-collect)
    (setq bench-done nil bench-t0 (float-time))
    (mirka-translate-at-point)
    (while (not bench-done) (accept-process-output nil 0.05))
    (push bench-done times)
    (set-buffer (get-file-buffer "$work/text.txt"))
    (unless (save-excursion (goto-char (point-min)) (search-forward "apple( " nil t))
      (write-region "no translation" nil "$1")
      (kill-emacs 1))
    (let ((buffer-undo-list t)) (erase-buffer) (insert orig))
    (setq buffer-undo-list nil))
  (setq times (sort times #'<))
  (write-region (format "%.1f\n" (* 1000 (nth (/ (length times) 2) times))) nil "$1"))
(kill-emacs 0)
ELISP
}

# hyperfine's median of a mirka session holding the given text, in ms.
bare() {  # $1: text file
  mkdir -p "$work/s"
  printf '%s\n' "$2" >"$work/s/cursor.orig"
  hyperfine -N -w 3 -r "$runs" --export-json "$work/h.json" \
    --prepare "sh -c 'cp $1 $work/s/text; cp $work/s/cursor.orig $work/s/cursor'" \
    "env -C $work ADI_SESSION=$work/s $work/mirka" >/dev/null 2>&1
  python3 -c 'import json,sys; print("%.1f" % (json.load(open(sys.argv[1]))["results"][0]["median"] * 1000))' "$work/h.json"
}

printf '%-8s %8s %8s %8s %12s %12s\n' lines vim nvim emacs mirka-line mirka-text
for n in $sizes; do
  if [ "$enc" = cp932 ]; then text "$n" | sed 's/$/\r/' | iconv -f UTF-8 -t CP932 >"$work/text.txt"
  else text "$n" >"$work/text.txt"; fi
  vim_script "$work/vim.out" >"$work/bench.vim"
  (cd "$work" && vim -N -u NONE -i NONE -n -es -S bench.vim </dev/null >/dev/null 2>&1) || true
  vim_script "$work/nvim.out" >"$work/bench.vim"
  (cd "$work" && nvim --headless -u NONE -i NONE -n -S bench.vim </dev/null >/dev/null 2>&1) || true
  emacs_script "$work/emacs.out" >"$work/bench.el"
  (cd "$work" && emacs --batch -Q -l bench.el >/dev/null 2>&1) || true
  mid=$((n / 2))
  text "$n" >"$work/plain.txt"
  col=$(sed -n "${mid}p" "$work/plain.txt" | awk '{ print index($0, "apple") }')
  sed -n "${mid}p" "$work/plain.txt" | sed 's/$/\r/' >"$work/line.txt"
  sed 's/$/\r/' "$work/plain.txt" | iconv -f UTF-8 -t CP932 >"$work/crlf.txt"
  line=$(bare "$work/line.txt" "1 $col")
  whole=$(bare "$work/crlf.txt" "$mid $col")
  printf '%-8s %8s %8s %8s %12s %12s\n' "$n" "$(cat "$work/vim.out" 2>/dev/null || echo -)" \
    "$(cat "$work/nvim.out" 2>/dev/null || echo -)" "$(cat "$work/emacs.out" 2>/dev/null || echo -)" "$line" "$whole"
  rm -f "$work"/*.out
done
