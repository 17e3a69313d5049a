" :checkhealth mirka: the program, its version, the settings file mirka
" would read and the files it names.

function! s:report(kind, msg) abort
  if has('nvim-0.10')
    call luaeval('vim.health[_A[1]](_A[2])', [a:kind, a:msg])
  else
    call call('health#report_' . a:kind, [a:msg])
  endif
endfunction

" The settings file mirka reads: MIRKA.CFG in the directory it runs in,
" else $MIRKA_CFG, else MIRKA.CFG in the user's configuration directory.
function! s:settings_file() abort
  let here = mirka#dir() . '/MIRKA.CFG'
  if filereadable(here)
    return here
  endif
  if $MIRKA_CFG !=# ''
    return $MIRKA_CFG
  endif
  let base = $XDG_CONFIG_HOME !=# '' ? $XDG_CONFIG_HOME : expand('~/.config')
  return base . '/mirka/MIRKA.CFG'
endfunction

function! health#mirka#check() abort
  call s:report('start', 'mirka')
  let prog = mirka#program()
  if !executable(prog)
    call s:report('error', 'no mirka program: "' . prog . '" (set g:mirka_program, or put mirka on the PATH)')
  else
    call s:report('ok', 'program: ' . exepath(prog))
    let ver = systemlist([exepath(prog), '--version'])
    if v:shell_error == 0 && !empty(ver) && ver[0] =~# '\d'
      call s:report('ok', 'version: ' . ver[0])
    else
      call s:report('info', 'version: not told (this mirka has no --version)')
    endif
  endif

  let cfg = s:settings_file()
  if !filereadable(cfg)
    call s:report('warn', 'no settings file: ' . cfg . ' (mirka reads MIRKA.CFG from ' . mirka#dir() . ')')
    return
  endif
  call s:report('ok', 'settings: ' . fnamemodify(cfg, ':p'))
  let values = {}
  for line in readfile(cfg)
    let line = substitute(line, "\r$", '', '')
    if line ==# ''
      break
    endif
    let m = matchlist(line, '^\([A-Za-z_0-9]\+\)=\(.*\)$')
    if !empty(m) && !has_key(values, m[1])
      let values[m[1]] = iconv(m[2], 'cp932', &encoding)
    endif
  endfor
  let base = get(values, 'Dic_Pass', '')
  let base = substitute(base, '^\~/', expand('~') . '/', '')
  if base !~# '^/'
    let base = fnamemodify(cfg, ':p:h') . '/' . base
  endif
  let named = 0
  for k in range(1, 7)
    let name = get(values, 'Dic_' . k, '')
    if name ==# ''
      continue
    endif
    let named += 1
    let file = base . name . '.dic'
    if filereadable(file)
      call s:report('ok', printf('Dic_%d: %s', k, file))
    else
      call s:report('error', printf('Dic_%d: no dictionary %s', k, file))
    endif
  endfor
  if named == 0
    call s:report('warn', 'the settings name no dictionary (Dic_1 .. Dic_7)')
  endif
  let syn = get(values, 'Syn', '')
  if syn !=# ''
    let file = base . syn . '.syn'
    call s:report(filereadable(file) ? 'ok' : 'error', (filereadable(file) ? 'Syn: ' : 'Syn: no rules file ') . file)
  endif
endfunction
