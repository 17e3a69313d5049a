" mirka for Vim: the buffer goes to mirka as an editor session in Shift-JIS,
" mirka runs on the terminal, and what it changed comes back as one change.
"
" Shift-JIS that has no Unicode form is kept through the round trip: the
" rule character 86h 44h of the in-text choice is shown as U+2550 (a
" character CP932 lacks, so it maps back without doubt), other 85h/86h
" characters as U+E000 + (lead - 85h) * 256 + trail, and any other byte that
" does not convert as U+F700 + the byte.

let s:plugin_root = expand('<sfile>:p:h:h')
let s:byte = map(range(256), 'eval(printf(''"\x%02x"'', v:val))')
let s:rule_char = nr2char(0x2550)
let s:kept = '[\u2550\ue000-\ue1ff\uf780-\uf7ff]'

" The mirka program: g:mirka_program, $MIRKA, mirka on the PATH, or the one
" built in the source tree this plugin lives in.
function! s:program() abort
  if exists('g:mirka_program')
    return g:mirka_program
  elseif $MIRKA !=# ''
    return $MIRKA
  elseif executable('mirka')
    return exepath('mirka')
  endif
  return fnamemodify(s:plugin_root, ':h:h') . '/build/bin/mirka'
endfunction

function! s:is_lead(c) abort
  return (a:c >= 0x81 && a:c <= 0x9F) || (a:c >= 0xE0 && a:c <= 0xFC)
endfunction

" Shift-JIS bytes of a line to the buffer's UTF-8.
function! mirka#to_utf8(sjis) abort
  if &encoding !=# 'utf-8'
    return a:sjis
  endif
  let u = iconv(a:sjis, 'cp932', 'utf-8')
  " Vim's iconv() puts '?' for what does not convert: trust it only when
  " the text comes back whole.
  if stridx(a:sjis, "\x85") < 0 && stridx(a:sjis, "\x86") < 0 && iconv(u, 'utf-8', 'cp932') ==# a:sjis
    return u
  endif
  let out = ''
  let i = 0
  let n = len(a:sjis)
  while i < n
    let c = char2nr(a:sjis[i])
    if c < 0x80
      let out .= a:sjis[i]
      let i += 1
      continue
    endif
    if s:is_lead(c) && i + 1 < n
      let t = char2nr(a:sjis[i + 1])
      if c == 0x86 && t == 0x44
        let out .= s:rule_char
        let i += 2
        continue
      elseif c == 0x85 || c == 0x86
        let out .= nr2char(0xE000 + (c - 0x85) * 256 + t)
        let i += 2
        continue
      endif
      let pair = a:sjis[i : i + 1]
      let u = iconv(pair, 'cp932', 'utf-8')
      if u !=# '' && iconv(u, 'utf-8', 'cp932') ==# pair
        let out .= u
        let i += 2
        continue
      endif
    elseif !s:is_lead(c)
      let u = iconv(a:sjis[i], 'cp932', 'utf-8')
      if u !=# '' && iconv(u, 'utf-8', 'cp932') ==# a:sjis[i]
        let out .= u
        let i += 1
        continue
      endif
    endif
    let out .= nr2char(0xF700 + c)
    let i += 1
  endwhile
  return out
endfunction

" A buffer line in Shift-JIS; a character without a Shift-JIS form becomes
" '?' and is counted in s:lost.
function! mirka#to_sjis(text) abort
  if &encoding !=# 'utf-8'
    return a:text
  endif
  let s = iconv(a:text, 'utf-8', 'cp932')
  if a:text !~# s:kept && iconv(s, 'cp932', 'utf-8') ==# a:text
    return s
  endif
  let out = ''
  for ch in split(a:text, '\zs')
    let n = char2nr(ch)
    if ch ==# s:rule_char
      let out .= "\x86\x44"
    elseif n >= 0xE000 && n <= 0xE1FF
      let out .= s:byte[0x85 + (n - 0xE000) / 256] . s:byte[(n - 0xE000) % 256]
    elseif n >= 0xF780 && n <= 0xF7FF
      let out .= s:byte[n - 0xF700]
    else
      let b = iconv(ch, 'utf-8', 'cp932')
      if b ==# '' || (b ==# '?' && ch !=# '?')
        let s:lost += 1
        let b = '?'
      endif
      let out .= b
    endif
  endfor
  return out
endfunction

function! s:width() abort
  let w = winwidth(0) - &foldcolumn
  if &number || &relativenumber
    let w -= max([&numberwidth, len(string(line('$'))) + 1])
  endif
  return min([max([w, 10]), 1000])
endfunction

function! s:cleanup(dir) abort
  for f in glob(a:dir . '/*', 1, 1) + glob(a:dir . '/.*', 1, 1)
    if f !~# '/\.\.\?$'
      call delete(f)
    endif
  endfor
  call delete(a:dir, 'd')
endfunction

function! mirka#run() abort
  let s:lost = 0
  let dir = tempname()
  call mkdir(dir, 'p', 0700)
  try
    let old = getline(1, '$')
    let sent = map(copy(old), 'mirka#to_sjis(v:val)')
    let cr = &fileformat ==# 'dos' ? "\r" : ''
    let lines = map(copy(sent), 'v:val . cr')
    if &endofline || &fixendofline
      call add(lines, '')
    endif
    call writefile(lines, dir . '/text', 'b')
    let col = len(mirka#to_sjis(strpart(getline('.'), 0, col('.') - 1))) + 1
    call writefile([line('.') . ' ' . col], dir . '/cursor')
    call writefile([s:width()], dir . '/width')

    let cmd = 'cd ' . shellescape(get(g:, 'mirka_dir', getcwd()), 1)
          \ . ' && ADI_SESSION=' . shellescape(dir, 1) . ' ' . shellescape(s:program(), 1)
    execute 'silent !' . cmd
    let status = v:shell_error
    redraw!
    if status != 0
      echohl ErrorMsg | echomsg 'mirka: exit status ' . status | echohl None
      return
    endif

    let got = readfile(dir . '/text', 'b')
    if !empty(got) && got[-1] ==# ''
      call remove(got, -1)
    endif
    if cr !=# ''
      call map(got, 'substitute(v:val, "\r$", "", "")')
    endif
    " Only the lines mirka changed are replaced, so everything else stays
    " exactly as it was in the buffer.
    let head = 0
    while head < len(got) && head < len(sent) && got[head] ==# sent[head]
      let head += 1
    endwhile
    let tail = 0
    while tail < len(got) - head && tail < len(sent) - head
          \ && got[-1 - tail] ==# sent[-1 - tail]
      let tail += 1
    endwhile
    let new = map(got[head : len(got) - tail - 1], 'mirka#to_utf8(v:val)')
    let gone = len(sent) - head - tail
    if !empty(new) || gone > 0
      " Replace the changed lines in one go: one undo step.
      if gone > 0
        silent execute (head + 1) . ',' . (head + gone) . 'delete _'
      endif
      if !empty(new)
        if line('$') == 1 && getline(1) ==# '' && head == 0 && len(old) == gone
          call setline(1, new)
        else
          call append(head, new)
        endif
      endif
    endif

    if &fileencoding =~? '^\(cp932\|sjis\|shift[-_]jis\|japan\)$'
          \ && !exists('b:mirka_write') && !empty(filter(copy(new), 'v:val =~# s:kept'))
      " Vim cannot write these characters in Shift-JIS itself.
      let b:mirka_write = 1
      autocmd BufWriteCmd <buffer> call mirka#write(expand('<afile>'))
    endif

    let pos = get(readfile(dir . '/cursor'), 0, '')
    let m = matchlist(pos, '^\(\d\+\) \(\d\+\)$')
    if !empty(m)
      let lnum = min([str2nr(m[1]), line('$')])
      let sjis_line = lnum - 1 < len(got) ? got[lnum - 1] : mirka#to_sjis(getline(lnum))
      let bytecol = len(mirka#to_utf8(strpart(sjis_line, 0, str2nr(m[2]) - 1))) + 1
      call cursor(lnum, bytecol)
    endif
    if s:lost > 0
      echohl WarningMsg
      echomsg 'mirka: ' . s:lost . ' character(s) without a Shift-JIS form went as "?"'
      echohl None
    endif
  finally
    call s:cleanup(dir)
  endtry
endfunction

" Writes lines '[ to '] of a Shift-JIS buffer that holds kept characters,
" putting their bytes back.
function! mirka#write(file) abort
  let enc = matchstr(v:cmdarg, '++enc=\zs\S\+')
  if enc !=# '' && enc !~? '^\(cp932\|sjis\|shift[-_]jis\|japan\)$'
    execute 'noautocmd ' . line("'[") . ',' . line("']") . 'write' . (v:cmdbang ? '!' : '')
          \ . v:cmdarg . ' ' . fnameescape(a:file)
    return
  endif
  let s:lost = 0
  let cr = &fileformat ==# 'dos' ? "\r" : ''
  let lines = map(getline(line("'["), line("']")), 'mirka#to_sjis(v:val) . cr')
  if line("']") == line('$') && (&endofline || &fixendofline)
    call add(lines, '')
  endif
  if writefile(lines, a:file, 'b') != 0
    echohl ErrorMsg | echomsg 'mirka: cannot write ' . a:file | echohl None
    return
  endif
  if fnamemodify(a:file, ':p') ==# expand('%:p') && line("'[") == 1 && line("']") == line('$')
    setlocal nomodified
  endif
  echomsg printf('"%s" %dL written', a:file, len(lines))
endfunction
