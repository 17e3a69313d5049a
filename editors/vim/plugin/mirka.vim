" mirka: translate the word under the cursor with the mirka add-in.
" :Mirka runs it; <Plug>(mirka-translate) is the mapping, on <Leader>t
" unless the user maps it or that key (g:mirka_map, '' for no key).
if exists('g:loaded_mirka')
  finish
endif
let g:loaded_mirka = 1

command! -bar Mirka call mirka#run()
nnoremap <silent> <Plug>(mirka-translate) :<C-u>call mirka#run()<CR>
let s:key = get(g:, 'mirka_map', '<Leader>t')
if s:key !=# '' && !hasmapto('<Plug>(mirka-translate)', 'n') && !hasmapto('<Plug>(mirka)', 'n')
      \ && maparg(s:key, 'n') ==# ''
  execute 'nmap ' . s:key . ' <Plug>(mirka-translate)'
endif
unlet s:key
" The name of earlier versions.
nmap <silent> <Plug>(mirka) <Plug>(mirka-translate)

" Shift-JIS files holding the rule lines of the in-text choice are read by
" the plugin, so that they are written back byte for byte.
augroup mirka
  autocmd!
  autocmd BufReadPost * if &fileencoding =~? '^\(cp932\|sjis\|shift[-_]jis\|japan\|latin1\)$'
        \ | call mirka#read_kept() | endif
augroup END
