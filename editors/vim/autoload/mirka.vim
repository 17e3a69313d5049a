" mirka for Vim and Neovim: the lines around the cursor go to mirka as an
" editor session in Shift-JIS, mirka runs on a terminal, and only what mirka itself changed
" comes back into the buffer, as one change.
"
" Byte safety. Every buffer character is sent as the Shift-JIS character it
" converts to and back from unchanged. One that does not (an emoji, "é",
" "—", which CP932 reads back as "―") is sent as a stand-in of its width
" that no dictionary holds: one DEL byte (7Fh) a column. mirka takes DEL
" as part of a word and below 80h, so an English word stays English. What comes back is compared with what was sent, and
" only the difference is applied, so the stand-ins never reach the buffer.
"
" Shift-JIS that has no Unicode form is kept in the buffer as characters
" that map back without doubt: the rule character 86h 44h of the in-text
" choice as U+2550 (which CP932 lacks), other 85h/86h characters as
" U+F100 + (lead - 85h) * 256 + trail, and any other byte that does not
" convert as U+F700 + the byte.

let s:plugin_root = expand('<sfile>:p:h:h')
let s:byte = map(range(256), 'eval(printf(''"\x%02x"'', v:val))')
let s:rule_char = nr2char(0x2550)
let s:standin = "\x7f"
" Between lines in a flattened text; never a single Shift-JIS character.
let s:line_break = "\r\n"

" The mirka program: g:mirka_program, $MIRKA, mirka on the PATH, or the one
" built in the source tree this plugin lives in.
function! mirka#program() abort
  if exists('g:mirka_program')
    return g:mirka_program
  elseif $MIRKA !=# ''
    return $MIRKA
  elseif executable('mirka')
    return exepath('mirka')
  endif
  let built = fnamemodify(s:plugin_root, ':h:h') . '/build/bin/mirka'
  return executable(built) ? built : 'mirka'
endfunction

function! mirka#dir() abort
  return get(g:, 'mirka_dir', getcwd())
endfunction

function! mirka#is_sjis(name) abort
  return a:name =~? '^\(cp932\|sjis\|shift[-_]jis\|japan\|windows-31j\|ms_kanji\)$'
endfunction

function! s:is_lead(c) abort
  return (a:c >= 0x81 && a:c <= 0x9F) || (a:c >= 0xE0 && a:c <= 0xFC)
endfunction

" The buffer holds Shift-JIS bytes as they are (Vim run with a Shift-JIS
" 'encoding'): nothing to convert.
function! s:native() abort
  return mirka#is_sjis(&encoding)
endfunction

" --- Buffer text to Shift-JIS -------------------------------------------

" One buffer character in Shift-JIS: [bytes, 1 when a stand-in]. For a file
" (for_file) a kept byte goes back as it is; for mirka a kept lead byte is
" a stand-in, since it would join the byte after it into one character.
function! s:char_to_sjis(ch, for_file) abort
  let n = char2nr(a:ch)
  if a:ch ==# s:rule_char
    return ["\x86\x44", 0]
  elseif n >= 0xF140 && n <= 0xF2FC && strchars(a:ch) == 1
    let k = n - 0xF100
    return [s:byte[0x85 + k / 256] . s:byte[k % 256], 0]
  elseif n >= 0xF780 && n <= 0xF7FF && strchars(a:ch) == 1
    let b = n - 0xF700
    if a:for_file || !s:is_lead(b)
      return [s:byte[b], 0]
    endif
    return [s:standin, 1]
  endif
  let b = iconv(a:ch, &encoding, 'cp932')
  if b !=# '' && iconv(b, 'cp932', &encoding) ==# a:ch
    return [b, 0]
  endif
  return [strdisplaywidth(a:ch) >= 2 ? s:standin . s:standin : s:standin, 1]
endfunction

" s:char_to_sjis, remembered: most characters come again and again.
let s:cache = {}
let s:cache_encoding = ''
function! s:char_sjis(ch, for_file) abort
  if s:cache_encoding !=# &encoding
    let s:cache = {}
    let s:cache_encoding = &encoding
  endif
  let key = a:for_file . a:ch
  if !has_key(s:cache, key)
    let s:cache[key] = s:char_to_sjis(a:ch, a:for_file)
  endif
  return s:cache[key]
endfunction

" A buffer line as Shift-JIS characters: {'toks': each character, 'units':
" the buffer text of each, 'standins': how many buffer characters went as
" stand-ins}. A wide stand-in is two tokens, the second with no text.
function! mirka#line_units(line, for_file) abort
  let chars = split(a:line, '\zs')
  if s:native()
    return {'units': chars, 'toks': copy(chars), 'standins': 0}
  endif
  let units = []
  let toks = []
  let standins = 0
  for ch in chars
    let [b, stand] = s:char_sjis(ch, a:for_file)
    if stand && len(b) == 2
      call extend(toks, [s:standin, s:standin])
      call extend(units, [ch, ''])
    else
      call add(toks, b)
      call add(units, ch)
    endif
    let standins += stand
  endfor
  return {'units': units, 'toks': toks, 'standins': standins}
endfunction

" Buffer lines in Shift-JIS. Lines that convert and read back unchanged go
" through iconv in blocks, the others as below.
function! mirka#to_sjis_lines(lines, for_file) abort
  if s:native()
    return copy(a:lines)
  endif
  let out = []
  let failed = []
  let i = 0
  let n = len(a:lines)
  while i < n
    let block = a:lines[i : i + 255]
    let done = 0
    " A NUL is "\n" inside a line, so a block holding one goes line by line.
    if match(block, "\n") < 0
      let whole = join(block, "\n")
      let s = iconv(whole, &encoding, 'cp932')
      if s !=# '' && iconv(s, 'cp932', &encoding) ==# whole
        let parts = split(s, "\n", 1)
        if len(parts) == len(block)
          call extend(out, parts)
          let done = 1
        endif
      endif
    endif
    if !done
      for line in block
        let s = line ==# '' ? '' : iconv(line, &encoding, 'cp932')
        if line ==# '' || (s !=# '' && iconv(s, 'cp932', &encoding) ==# line)
          call add(out, s)
        else
          call add(failed, len(out))
          call add(out, line)
        endif
      endfor
    endif
    let i += 256
  endwhile
  call s:convert_failed(out, failed, a:for_file)
  return out
endfunction

" Converts the lines out[k] for k in failed in place. The ASCII runs stay,
" and each other character is replaced by its Shift-JIS through a regular
" expression, which walks a line far faster than a loop; the distinct
" characters are converted once. A character with composing characters is
" one character to the buffer, so a line holding one goes character by
" character.
function! s:convert_failed(out, failed, for_file) abort
  let plain = filter(copy(a:failed), 'strchars(a:out[v:val]) == strchars(a:out[v:val], 1)')
  let others = join(map(copy(plain), 'substitute(a:out[v:val], "[\\x01-\\x7f]\\+", "", "g")'), '')
  let table = {}
  for ch in uniq(sort(split(others, '\zs')))
    let table[ch] = s:char_sjis(ch, a:for_file)[0]
  endfor
  for k in a:failed
    if strchars(a:out[k]) == strchars(a:out[k], 1)
      let a:out[k] = substitute(a:out[k], '[^\x01-\x7f]', '\=table[submatch(0)]', 'g')
    else
      let a:out[k] = join(mirka#line_units(a:out[k], a:for_file).toks, '')
    endif
  endfor
endfunction

" --- Shift-JIS to buffer text -------------------------------------------

" Shift-JIS bytes split into characters as mirka sees them: a lead byte and
" the byte after it are one, any other byte is one.
function! mirka#tokens(bytes) abort
  let toks = []
  let i = 0
  let n = len(a:bytes)
  while i < n
    let w = (s:is_lead(char2nr(a:bytes[i])) && i + 1 < n) ? 2 : 1
    call add(toks, strpart(a:bytes, i, w))
    let i += w
  endwhile
  return toks
endfunction

function! s:kept_byte(c) abort
  return &encoding ==# 'utf-8' ? nr2char(0xF700 + a:c) : '?'
endfunction

" One Shift-JIS character (a token) as buffer text.
function! mirka#token_text(tok) abort
  if s:native()
    return a:tok
  endif
  let c = char2nr(a:tok[0])
  if len(a:tok) == 1 && c < 0x80
    return a:tok
  endif
  if len(a:tok) == 2 && (c == 0x85 || c == 0x86) && &encoding ==# 'utf-8'
    let t = char2nr(a:tok[1])
    return a:tok ==# "\x86\x44" ? s:rule_char : nr2char(0xF100 + (c - 0x85) * 256 + t)
  endif
  let u = iconv(a:tok, 'cp932', &encoding)
  if u !=# '' && iconv(u, &encoding, 'cp932') ==# a:tok
    return u
  endif
  if len(a:tok) == 2
    return s:kept_byte(c) . mirka#token_text(a:tok[1])
  endif
  return s:kept_byte(c)
endfunction

" A Shift-JIS line as buffer text.
function! mirka#to_buffer(bytes) abort
  if s:native()
    return a:bytes
  endif
  if a:bytes !~# '[\x85\x86]'
    let u = iconv(a:bytes, 'cp932', &encoding)
    if u !=# '' && iconv(u, &encoding, 'cp932') ==# a:bytes
      return u
    endif
  endif
  return join(map(mirka#tokens(a:bytes), 'mirka#token_text(v:val)'), '')
endfunction

" --- The difference ------------------------------------------------------

function! s:slice(list, from, to) abort
  return a:to <= a:from ? [] : a:list[a:from : a:to - 1]
endfunction

" Index of the first place where the list part occurs whole in list, or -1.
function! s:find_run(list, part) abort
  let n = len(a:part)
  for j in range(len(a:list) - n + 1)
    if a:list[j] ==# a:part[0] && a:list[j : j + n - 1] ==# a:part
      return j
    endif
  endfor
  return -1
endfunction

" The difference of two token lists as the tokens of got, each either the
" Number of the sent token it keeps or the String of a new token.
function! mirka#diff(sent, got) abort
  let n = len(a:sent)
  let m = len(a:got)
  let p = 0
  while p < n && p < m && a:sent[p] ==# a:got[p]
    let p += 1
  endwhile
  let q = 0
  while q < n - p && q < m - p && a:sent[n - 1 - q] ==# a:got[m - 1 - q]
    let q += 1
  endwhile
  let s = s:slice(a:sent, p, n - q)
  let g = s:slice(a:got, p, m - q)
  return range(p) + s:diff_middle(s, g, p) + range(n - q, n - 1)
endfunction

function! s:diff_middle(s, g, base) abort
  let n = len(a:s)
  let m = len(a:g)
  if n == 0 || m == 0
    return copy(a:g)
  endif
  " mirka inserts around text it keeps (a translation after the word, the
  " list below its line) or removes what it inserted: one side holds the
  " other whole.
  if n <= m
    let j = s:find_run(a:g, a:s)
    if j >= 0
      return s:slice(a:g, 0, j) + range(a:base, a:base + n - 1) + s:slice(a:g, j + n, m)
    endif
  else
    let j = s:find_run(a:s, a:g)
    if j >= 0
      return range(a:base + j, a:base + j + m - 1)
    endif
  endif
  if n * m > 200000
    return copy(a:g)
  endif
  " A longest common subsequence, on the rare change of any other shape.
  let w = m + 1
  let t = repeat([0], (n + 1) * w)
  for i in range(n - 1, -1, -1)
    for k in range(m - 1, -1, -1)
      let t[i * w + k] = a:s[i] ==# a:g[k] ? t[(i + 1) * w + k + 1] + 1
            \ : max([t[(i + 1) * w + k], t[i * w + k + 1]])
    endfor
  endfor
  let out = []
  let i = 0
  let k = 0
  while k < m
    if i < n && a:s[i] ==# a:g[k]
      call add(out, a:base + i)
      let i += 1
      let k += 1
    elseif i < n && t[(i + 1) * w + k] >= t[i * w + k + 1]
      let i += 1
    else
      call add(out, a:g[k])
      let k += 1
    endif
  endwhile
  return out
endfunction

" --- The word mirka takes ---------------------------------------------

let s:delims = {}
for s:c in [' ', "\t", '/', '.', ',', '(', ')', '<', '>', ':', ';', '*', '?', '!', '"']
  let s:delims[char2nr(s:c)] = 1
endfor
for s:c in ['[', ']', '{', '}']
  let s:delims[char2nr(s:c)] = 2
endfor
unlet s:c

" The full-width space and punctuation (81h and one of these) end a word
" on either side too.
let s:wide_marks = {}
for s:c in [0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x5C, 0x5E, 0x60] + range(0x63, 0x7A)
  let s:wide_marks[s:c] = 1
endfor
unlet s:c

function! s:delim(toks, k) abort
  let t = a:toks[a:k]
  if len(t) == 2
    return t[0] ==# "\x81" && has_key(s:wide_marks, char2nr(t[1]))
  endif
  let kind = get(s:delims, char2nr(t), 0)
  return kind == 1 || (kind == 2 && (a:k == 0 || char2nr(a:toks[a:k - 1][-1:]) < 0x80))
endfunction

" The token range [from, to) of the word mirka cuts around byte offset x
" of a line given as its Shift-JIS characters, by the same delimiters.
" The index in toks of the character at byte offset x (len(toks) past the
" last one).
function! s:token_at(toks, x) abort
  let c = 0
  let at = 0
  while c < len(a:toks) && at + len(a:toks[c]) <= a:x
    let at += len(a:toks[c])
    let c += 1
  endwhile
  return c
endfunction

function! mirka#word_range(toks, x) abort
  let n = len(a:toks)
  let i = s:token_at(a:toks, a:x)
  while i >= 0 && !(i < n && s:delim(a:toks, i))
    let i -= 1
  endwhile
  let j = i + 1
  while j < n && !s:delim(a:toks, j)
    let j += 1
  endwhile
  return [i + 1, j]
endfunction

" --- A run ----------------------------------------------------------------

function! s:width() abort
  let w = winwidth(0) - &foldcolumn
  if &number || &relativenumber
    let w -= max([&numberwidth, len(string(line('$'))) + 1])
  endif
  return min([max([w, 10]), 1000])
endfunction

function! mirka#error(msg) abort
  call s:say([['ErrorMsg', a:msg]])
endfunction

" Shows messages, [highlight, text] each. Neovim redraws after a job's
" callback as it leaves terminal mode, which would wipe them: there they
" wait for that.
function! s:say(msgs) abort
  if empty(a:msgs)
    return
  endif
  if has('nvim') && get(s:, 'in_callback', 0)
    call timer_start(20, {-> s:echo(a:msgs)})
  else
    call s:echo(a:msgs)
  endif
endfunction

function! s:echo(msgs) abort
  for [hl, text] in a:msgs
    execute 'echohl ' . hl
    echomsg text
  endfor
  echohl None
endfunction

function! s:cleanup(dir) abort
  call delete(a:dir, 'rf')
endfunction

" The Shift-JIS byte offset in a line (its line_units) of the buffer text
" before, which the line starts with.
function! s:sjis_column(units, before) abort
  let x = 0
  let k = 0
  let done = 0
  while k < len(a:units.units) && done < len(a:before)
    let done += len(a:units.units[k])
    let x += len(a:units.toks[k])
    let k += 1
  endwhile
  return x
endfunction

" How many lines on either side of the cursor's line go with it. mirka
" reads and changes only the cursor's line and the lines it inserts below
" it; its screen shows no more rows than the terminal has, and every line
" takes one at least, so the run looks as it would with the whole buffer,
" at a cost that does not grow with the buffer.
function! s:context() abort
  return max([&lines, 24])
endfunction

" Writes the editor session for the lines around the cursor; the run's
" state, or {} after a message when mirka cannot be started.
function! mirka#prepare() abort
  if !&modifiable
    call mirka#error('mirka: this buffer cannot be changed (''modifiable'' is off)')
    return {}
  endif
  let prog = mirka#program()
  if !executable(prog)
    call mirka#error('mirka: cannot run ' . prog . ': no such program')
    return {}
  endif
  let dir = tempname()
  call mkdir(dir, 'p', 0700)
  let lnum = line('.')
  let ctx = s:context()
  let first = max([1, lnum - ctx])
  let lines = getline(first, min([line('$'), lnum + ctx]))
  let sent = mirka#to_sjis_lines(lines, 0)
  let cur = mirka#line_units(lines[lnum - first], 0)
  let x = s:sjis_column(cur, strpart(lines[lnum - first], 0, col('.') - 1))
  " Every line ends in CR LF: a CR the buffer holds at a line's end stays
  " in the line.
  call writefile(map(copy(sent), 'v:val . "\r"') + [''], dir . '/text', 'b')
  call writefile([(lnum - first + 1) . ' ' . (x + 1)], dir . '/cursor')
  call writefile([s:width()], dir . '/width')
  " The warning counts the stand-ins inside mirka's own word only.
  let [from, to] = mirka#word_range(cur.toks, x)
  let lost = 0
  for k in range(from, to - 1)
    if cur.toks[k] ==# s:standin && cur.units[k] !=# s:standin && cur.units[k] !=# ''
      let lost += 1
    endif
  endfor
  return {'dir': dir, 'first': first, 'sent': sent, 'lines': lines, 'lost': lost, 'prog': prog,
        \ 'buf': bufnr('%'), 'changedtick': b:changedtick}
endfunction

" The session's text as Shift-JIS lines, or v:null when mirka left none.
function! s:read_text(dir) abort
  if !filereadable(a:dir . '/text')
    return v:null
  endif
  let got = readfile(a:dir . '/text', 'b')
  if !empty(got) && got[-1] ==# ''
    call remove(got, -1)
  endif
  return map(got, 'substitute(v:val, "\r$", "", "")')
endfunction

" The buffer lines that replace lines head .. head + gone - 1, and the
" units of each, for the cursor.
function! mirka#apply_lines(run, got) abort
  let sent = a:run.sent
  let head = 0
  while head < len(a:got) && head < len(sent) && a:got[head] ==# sent[head]
    let head += 1
  endwhile
  let tail = 0
  while tail < len(a:got) - head && tail < len(sent) - head
        \ && a:got[-1 - tail] ==# sent[-1 - tail]
    let tail += 1
  endwhile
  let gone = len(sent) - head - tail
  let sent_units = []
  let sent_toks = []
  for k in range(head, head + gone - 1)
    if k > head
      call add(sent_units, "\n")
      call add(sent_toks, s:line_break)
    endif
    let u = mirka#line_units(a:run.lines[k], 0)
    call extend(sent_units, u.units)
    call extend(sent_toks, u.toks)
  endfor
  let got_toks = []
  for k in range(head, len(a:got) - tail - 1)
    if k > head
      call add(got_toks, s:line_break)
    endif
    call extend(got_toks, mirka#tokens(a:got[k]))
  endfor
  let new = []
  let units = []
  let line = []
  if len(a:got) - tail > head
    for item in mirka#diff(sent_toks, got_toks)
      let keep = type(item) == v:t_number
      if keep ? sent_toks[item] ==# s:line_break : item ==# s:line_break
        call add(units, line)
        let line = []
      else
        call add(line, keep ? sent_units[item] : mirka#token_text(item))
      endif
    endfor
    call add(units, line)
    let new = map(copy(units), 'join(v:val, "")')
  endif
  return {'head': head, 'gone': gone, 'new': new, 'units': units}
endfunction

" Applies what mirka changed to the run's buffer, puts the cursor where
" mirka left it and tells what went wrong; from_job when Neovim's job
" callback calls it.
function! mirka#finish(run, status, ...) abort
  let dir = a:run.dir
  let s:in_callback = get(a:000, 0, 0)
  try
    let err = filereadable(dir . '.err') ? readfile(dir . '.err') : []
    call filter(err, 'v:val !=# ""')
    if a:status != 0
      call mirka#error('mirka failed (exit status ' . a:status . ')'
            \ . (empty(err) ? '' : ': ' . join(err, ' ')))
      return
    endif
    let got = s:read_text(dir)
    if got is v:null
      call mirka#error('mirka: the session text is gone: ' . dir . '/text')
      return
    endif
    if bufnr('%') != a:run.buf || b:changedtick != a:run.changedtick
      call mirka#error('mirka: the buffer changed while mirka ran; nothing applied')
      return
    endif
    let change = mirka#apply_lines(a:run, got)
    call s:replace_lines(a:run.first - 1 + change.head, change.gone, change.new)
    call s:put_cursor(dir, got, change, a:run.first)
    let msgs = []
    if !empty(err)
      call add(msgs, ['WarningMsg', 'mirka: ' . join(err, ' ')])
    endif
    if a:run.lost > 0
      call add(msgs, ['WarningMsg', printf('mirka: %d character%s of the word not in Shift-JIS,'
            \ . ' sent as stand-in%s', a:run.lost, a:run.lost == 1 ? '' : 's', a:run.lost == 1 ? '' : 's')])
    endif
    call s:say(msgs)
    if mirka#is_sjis(&fileencoding) && &encoding ==# 'utf-8'
      call mirka#keep_on_write(change.new)
    endif
  finally
    let s:in_callback = 0
    call s:cleanup(dir)
    call delete(dir . '.err')
    if exists('#User#MirkaDone')
      doautocmd <nomodeline> User MirkaDone
    endif
  endtry
endfunction

" Replaces lines head + 1 .. head + gone of the current buffer by new, in
" calls that make one undo step.
function! s:replace_lines(head, gone, new) abort
  if a:gone == 0 && empty(a:new)
    return
  endif
  if exists('*nvim_buf_set_lines')
    call nvim_buf_set_lines(0, a:head, a:head + a:gone, v:true, a:new)
    return
  endif
  let same = min([a:gone, len(a:new)])
  if same > 0
    call setline(a:head + 1, a:new[: same - 1])
  endif
  if a:gone > same
    silent execute (a:head + same + 1) . ',' . (a:head + a:gone) . 'delete _'
  elseif len(a:new) > same
    call append(a:head + same, a:new[same :])
  endif
endfunction

" The session's cursor counts lines from first, the buffer line the session
" starts at.
function! s:put_cursor(dir, got, change, first) abort
  let pos = filereadable(a:dir . '/cursor') ? get(readfile(a:dir . '/cursor'), 0, '') : ''
  let m = matchlist(pos, '^\(\d\+\) \(\d\+\)$')
  if empty(m)
    return
  endif
  let rel = max([1, min([str2nr(m[1]), len(a:got)])])
  let lnum = min([a:first - 1 + rel, line('$')])
  let x = str2nr(m[2]) - 1
  let k = rel - 1 - a:change.head
  if k >= 0 && k < len(a:change.units)
    let units = a:change.units[k]
  else
    let units = mirka#line_units(getline(lnum), 0).units
  endif
  let toks = rel - 1 < len(a:got) ? mirka#tokens(a:got[rel - 1]) : []
  let at = 0
  let col = 1
  for i in range(min([len(toks), len(units)]))
    if at >= x
      break
    endif
    let at += len(toks[i])
    let col += len(units[i])
  endfor
  call cursor(lnum, col)
endfunction

" --- Shift-JIS files holding kept characters ---------------------------

" From now on the buffer is written by the plugin, which puts the bytes of
" kept characters back; Vim itself cannot write them in Shift-JIS.
function! mirka#keep_on_write(lines) abort
  if exists('b:mirka_write') || empty(filter(copy(a:lines), 'v:val =~# "[\u2550\uf140-\uf2fc\uf780-\uf7ff]"'))
    return
  endif
  let b:mirka_write = 1
  augroup mirka_write
    autocmd! * <buffer>
    autocmd BufWriteCmd <buffer> call mirka#write(expand('<afile>'))
  augroup END
endfunction

" Reads a Shift-JIS file that holds 85h/86h characters (the rule lines of
" the in-text choice) again, since Vim's conversion loses them: as the
" file's bytes in kept characters, written back the same way.
function! mirka#read_kept() abort
  if &encoding !=# 'utf-8' || &buftype !=# ''
    return
  endif
  let forced = matchstr(v:cmdarg, '++enc=\zs\S\+')
  let fallback = &fileencoding ==# 'latin1' && forced ==# ''
        \ && &fileencodings =~? '\(cp932\|sjis\|shift[-_]jis\|japan\)'
  if !mirka#is_sjis(&fileencoding) && !fallback
    return
  endif
  let file = expand('<afile>:p')
  if !filereadable(file) || getfsize(file) > 16 * 1024 * 1024
    return
  endif
  let raw = readfile(file, 'b')
  if match(raw, '[\x85\x86]') < 0
    return
  endif
  if !empty(raw) && raw[-1] ==# ''
    call remove(raw, -1)
  endif
  if &fileformat ==# 'dos'
    call map(raw, 'substitute(v:val, "\r$", "", "")')
  endif
  let lines = map(copy(raw), 'mirka#to_buffer(v:val)')
  " As latin1 it may be any text: take it as Shift-JIS only when nothing
  " but 85h/86h characters failed to convert.
  if match(lines, '[\u2550\uf140-\uf2fc]') < 0
        \ || (fallback && match(lines, '[\uf780-\uf7ff]') >= 0)
    return
  endif
  let undolevels = &undolevels
  setlocal undolevels=-1
  silent %delete _
  call setline(1, lines)
  let &l:undolevels = undolevels
  setlocal fileencoding=cp932 nomodified
  " Vim marks a file it could not convert read-only; read this way, it is
  " whole.
  if filewritable(file)
    setlocal noreadonly
  endif
  call mirka#keep_on_write(lines)
endfunction

" DEL bytes, counted as bytes: a pattern would read Shift-JIS as the
" buffer's encoding (CC 83 as a combining mark) and miscount.
function! s:count_del(lines) abort
  let n = 0
  for line in a:lines
    let i = stridx(line, "\x7f")
    while i >= 0
      let n += 1
      let i = stridx(line, "\x7f", i + 1)
    endwhile
  endfor
  return n
endfunction

" Writes lines '[ to '] of a Shift-JIS buffer that holds kept characters,
" putting their bytes back.
function! mirka#write(file) abort
  let enc = matchstr(v:cmdarg, '++enc=\zs\S\+')
  if (enc !=# '' && !mirka#is_sjis(enc)) || (enc ==# '' && !mirka#is_sjis(&fileencoding))
    execute 'noautocmd ' . line("'[") . ',' . line("']") . 'write' . (v:cmdbang ? '!' : '')
          \ . v:cmdarg . ' ' . fnameescape(a:file)
    return
  endif
  let cr = &fileformat ==# 'dos' ? "\r" : ''
  let text = getline(line("'["), line("']"))
  let sjis = mirka#to_sjis_lines(text, 1)
  " A stand-in in a file would lose the character for good: refuse, as
  " Vim does when it cannot convert.
  if s:count_del(sjis) != s:count_del(text)
    call mirka#error('mirka: not written: the buffer holds characters that Shift-JIS lacks'
          \ . ' (write with ++enc=utf-8)')
    return
  endif
  let lines = map(sjis, 'v:val . cr')
  if line("']") == line('$') && (&endofline || &fixendofline)
    call add(lines, '')
  endif
  if writefile(lines, a:file, 'b') != 0
    call mirka#error('mirka: cannot write ' . a:file)
    return
  endif
  if fnamemodify(a:file, ':p') ==# expand('%:p') && line("'[") == 1 && line("']") == line('$')
    setlocal nomodified
  endif
  echomsg printf('"%s" %dL written', a:file, line("']") - line("'[") + 1)
endfunction

" --- Starting mirka -------------------------------------------------------

" The shell command that runs mirka in the session, its errors to a file;
" special for Vim's :! when bang.
function! mirka#command(run, bang) abort
  return 'cd ' . shellescape(mirka#dir(), a:bang) . ' && ADI_SESSION=' . shellescape(a:run.dir, a:bang)
        \ . ' ' . shellescape(a:run.prog, a:bang) . ' 2>' . shellescape(a:run.dir . '.err', a:bang)
endfunction

" :Mirka: Vim hands its terminal to mirka; Neovim runs it in a terminal in
" a floating window.
function! mirka#run() abort
  let run = mirka#prepare()
  if empty(run)
    return
  endif
  if has('nvim')
    call mirka#nvim#start(run)
    return
  endif
  execute 'silent !' . mirka#command(run, 1)
  let status = v:shell_error
  redraw!
  call mirka#finish(run, status)
endfunction

" --- Peek: the translation shown, the buffer left alone ------------------

" Shift-JIS characters as UTF-8 for mirka lookup's command line: a stand-in
" for each one that has no UTF-8 form (the rule character), so that it
" stays in no dictionary, as in a run. What comes after a NUL is not in the
" line mirka would read, nor past the 1,599 bytes it reads.
function! s:lookup_arg(toks) abort
  let out = ''
  let n = 0
  for t in a:toks
    if t ==# "\n" || n + len(t) > 1599
      break
    endif
    let u = char2nr(t[0]) < 0x80 ? t : iconv(t, 'cp932', 'utf-8')
    let out .= u ==# '' || iconv(u, 'utf-8', 'cp932') !=# t ? repeat(s:standin, len(t)) : u
    let n += len(t)
  endfor
  return out
endfunction

" What mirka lookup takes for the word under the cursor: the line from the
" word's first character, so that the phrases of Longest come along. A run
" takes a Japanese word whole, then (Longest) the longest run from the
" cursor's character; with the cursor inside one, the line from there
" comes second.
function! s:word_args() abort
  let line = getline('.')
  let cur = mirka#line_units(line, 0)
  let x = s:sjis_column(cur, strpart(line, 0, col('.') - 1))
  let [from, to] = mirka#word_range(cur.toks, x)
  if from >= to
    return {}
  endif
  let args = [s:lookup_arg(cur.toks[from :])]
  let c = s:token_at(cur.toks, x)
  if c > from && c < to && len(cur.toks[from]) == 2
    call add(args, s:lookup_arg(cur.toks[c :]))
  endif
  return {'args': args, 'label': s:lookup_arg(cur.toks[from : to - 1])}
endfunction

" The selected text as one phrase: its words joined with '+', as the
" dictionaries write phrases ("look up" is looked up as look+up).
function! s:selection_args() abort
  let [l1, c1] = getpos("'<")[1 : 2]
  let [l2, c2] = getpos("'>")[1 : 2]
  let lines = getline(l1, l2)
  if empty(lines)
    return {}
  endif
  if visualmode() !=# 'V'
    let last = lines[-1]
    let lines[-1] = strpart(last, 0, c2 - 1 + len(matchstr(strpart(last, c2 - 1), '^.')))
    let lines[0] = strpart(lines[0], c1 - 1)
  endif
  let words = split(join(lines, ' '), '[ \t\u3000]\+')
  if empty(words)
    return {}
  endif
  let arg = s:lookup_arg(mirka#line_units(join(words, '+'), 0).toks)
  return {'args': [arg], 'label': arg}
endfunction

" The lines that show lookup's answer for one argument (a JSON object).
function! s:peek_lines(answer) abort
  if get(a:answer, 'error', '') !=# ''
    return ['mirka: ' . a:answer.error]
  elseif !get(a:answer, 'found', v:false)
    return []
  endif
  let out = []
  for hit in a:answer.hits
    let head = hit.form . (hit.note ==# '' ? '' : ' ' . hit.note) . (hit.part ==# '' ? '' : ' [' . hit.part . ']')
    call add(out, head . ': ' . join(hit.words, ', '))
  endfor
  return out
endfunction

" The translation of what.args (lookup's words; what.label names them) as
" lines to show, or [] after a message.
function! mirka#lookup_lines(what) abort
  let prog = mirka#program()
  if !executable(prog)
    call mirka#error('mirka: cannot run ' . prog . ': no such program')
    return []
  endif
  if empty(a:what)
    call mirka#error('mirka: no word under the cursor')
    return []
  endif
  let err = tempname()
  " lookup takes its words in the locale's encoding: UTF-8 here.
  let cmd = 'cd ' . shellescape(mirka#dir()) . ' && LC_ALL=C.UTF-8 ' . shellescape(prog)
        \ . ' lookup --json -- ' . join(map(copy(a:what.args), 'shellescape(v:val)')) . ' 2>' . shellescape(err)
  let out = systemlist(cmd)
  let status = v:shell_error
  let msg = filereadable(err) ? join(filter(readfile(err), 'v:val !=# ""'), ' ') : ''
  call delete(err)
  let answers = []
  for line in out
    try
      call add(answers, json_decode(line))
    catch
    endtry
  endfor
  if empty(answers)
    call mirka#error('mirka failed (exit status ' . status . ')' . (msg ==# '' ? '' : ': ' . msg))
    return []
  endif
  " The run's order: the word whole, then the run from the cursor.
  let first = answers[0]
  let whole = !empty(filter(copy(get(first, 'hits', [])), 'v:val.form ==# a:what.label'))
  let pick = len(answers) > 1 && !whole && get(answers[1], 'found', v:false) ? answers[1] : first
  let lines = s:peek_lines(pick)
  if empty(lines)
    call mirka#error('mirka: not found: ' . (&encoding ==# 'utf-8' ? a:what.label : iconv(a:what.label, 'utf-8', &encoding)))
    return []
  endif
  if &encoding !=# 'utf-8'
    call map(lines, 'iconv(v:val, "utf-8", &encoding)')
  endif
  return lines
endfunction

" :MirkaPeek and <Plug>(mirka-peek): the translation of the word under the
" cursor, or of the selection (visual), in a popup at the cursor (a float
" in Neovim, the message line where neither exists).
function! mirka#peek(visual) abort
  let lines = mirka#lookup_lines(a:visual ? s:selection_args() : s:word_args())
  if empty(lines)
    return
  endif
  if has('nvim')
    " The float closes when the cursor moves, and leaving Visual mode moves
    " it after this call: open it once that is done.
    call timer_start(0, {-> luaeval('require("vim.lsp.util").open_floating_preview(_A, "plaintext",'
          \ . ' {border = "rounded", focusable = false})', lines)})
  elseif exists('*popup_atcursor')
    call popup_atcursor(lines, {'padding': [0, 1, 0, 1], 'border': [], 'maxwidth': max([20, &columns - 4]),
          \ 'highlight': 'Pmenu', 'title': ' mirka '})
  else
    echo join(lines, ' | ')
  endif
endfunction
