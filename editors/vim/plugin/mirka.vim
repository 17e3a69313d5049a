" mirka: translate the word under the cursor with the mirka add-in.
" :Mirka runs it; <Leader>t by default (set g:mirka_map, '' for none).
if exists('g:loaded_mirka')
  finish
endif
let g:loaded_mirka = 1

command! -bar Mirka call mirka#run()
nnoremap <silent> <Plug>(mirka) :<C-u>call mirka#run()<CR>

let s:map = get(g:, 'mirka_map', '<Leader>t')
if s:map !=# '' && !hasmapto('<Plug>(mirka)', 'n')
  execute 'nmap ' . s:map . ' <Plug>(mirka)'
endif
