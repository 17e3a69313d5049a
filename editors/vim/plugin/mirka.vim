" mirka: translate the word under the cursor with the mirka add-in.
" :Mirka runs it; <Plug>(mirka-translate) is the mapping, on <Leader>t
" unless the user maps it or that key (g:mirka_map, '' for no key).
" :MirkaPeek and <Plug>(mirka-peek) (<Leader>p, g:mirka_peek_map) show the
" translation of the word, or in Visual mode of the selection, without
" writing it.
if exists('g:loaded_mirka')
  finish
endif
let g:loaded_mirka = 1

command! -bar Mirka call mirka#run()
command! -bar MirkaPeek call mirka#peek(0)
nnoremap <silent> <Plug>(mirka-translate) :<C-u>call mirka#run()<CR>
nnoremap <silent> <Plug>(mirka-peek) :<C-u>call mirka#peek(0)<CR>
xnoremap <silent> <Plug>(mirka-peek) :<C-u>call mirka#peek(1)<CR>

" Makes key in mode do plug, unless the user has mapped either already.
function! s:default_key(mode, key, plug, ...) abort
  if a:key ==# '' || maparg(a:key, a:mode) !=# '' || hasmapto(a:plug, a:mode)
    return
  endif
  for other in a:000
    if hasmapto(other, a:mode)
      return
    endif
  endfor
  execute a:mode . 'map ' . a:key . ' ' . a:plug
endfunction
call s:default_key('n', get(g:, 'mirka_map', '<Leader>t'), '<Plug>(mirka-translate)', '<Plug>(mirka)')
call s:default_key('n', get(g:, 'mirka_peek_map', '<Leader>p'), '<Plug>(mirka-peek)')
call s:default_key('x', get(g:, 'mirka_peek_map', '<Leader>p'), '<Plug>(mirka-peek)')
delfunction s:default_key
" The name of earlier versions.
nmap <silent> <Plug>(mirka) <Plug>(mirka-translate)

" Shift-JIS files holding the rule lines of the in-text choice are read by
" the plugin, so that they are written back byte for byte.
augroup mirka
  autocmd!
  autocmd BufReadPost * if &fileencoding =~? '^\(cp932\|sjis\|shift[-_]jis\|japan\|latin1\)$'
        \ | call mirka#read_kept() | endif
augroup END
