" Neovim: mirka runs in a terminal job in a floating window, which closes
" when mirka ends; then the change is applied as in Vim.

function! mirka#nvim#start(run) abort
  let width = max([20, &columns - 4])
  let height = max([5, &lines - 4])
  " mirka draws the text as wide as its window: no wider than the float.
  call writefile([min([max([readfile(a:run.dir . '/width')[0], 10]), width])], a:run.dir . '/width')
  let a:run.src_win = win_getid()
  let a:run.term_buf = nvim_create_buf(v:false, v:true)
  let a:run.win = nvim_open_win(a:run.term_buf, v:true, {'relative': 'editor',
        \ 'row': 1, 'col': 1, 'width': width, 'height': height,
        \ 'style': 'minimal', 'border': 'rounded'})
  try
    let cmd = shellescape(a:run.prog) . ' 2>' . shellescape(a:run.dir . '.err')
    let opts = {'cwd': mirka#dir(), 'env': {'ADI_SESSION': a:run.dir},
          \ 'on_exit': function('s:on_exit', [a:run])}
    " termopen() gave way to jobstart() with a terminal in 0.11.
    let job = has('nvim-0.11') ? jobstart(cmd, extend(opts, {'term': v:true})) : termopen(cmd, opts)
  catch
    let job = -1
  endtry
  if job <= 0
    call s:close(a:run)
    call mirka#error('mirka: cannot start "' . a:run.prog . '" in a terminal')
    return
  endif
  startinsert
endfunction

function! s:close(run) abort
  if nvim_win_is_valid(a:run.win)
    call nvim_win_close(a:run.win, v:true)
  endif
  call win_gotoid(a:run.src_win)
  if nvim_buf_is_valid(a:run.term_buf)
    execute 'silent! bwipeout! ' . a:run.term_buf
  endif
endfunction

function! s:on_exit(run, job, status, event) abort
  call s:close(a:run)
  " Leave terminal mode's insert for the buffer's normal mode.
  if mode() ==# 'i' || mode() ==# 't'
    stopinsert
  endif
  call mirka#finish(a:run, a:status, 1)
endfunction
