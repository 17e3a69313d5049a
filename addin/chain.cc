// The chain: each dictionary is opened, searched from the captured word,
// and closed before its successor is opened.
#include "addin/chain.h"

#include "addin/dict/open_dictionary.h"
#include "addin/forms/assemble_meaning.h"

namespace addin {

int first_of_chain(int char_atr) { return char_atr != kCharAtrDoubleByte ? 1 : 5; }

bool walk_chain(Run& r, const FindInOpen& find) {
  Dictionary& dic = r.dic;
  dic.Dic = first_of_chain(r.cap.CharAtr);
  dic.AddMod = 0;
  for (;;) {
    dic.SeekNo = 0;
    dict::open_dictionary(r.cfg, r.cap, dic);
    const bool found = find(r);
    if (found && r.on_hit) r.on_hit(r, r.on_hit_context);
    if (found) forms::assemble_meaning(r.cfg, r.rules, dic, r.out);
    int next = 0;
    const bool more = dict::successor(r.cfg, dic.Dic, next);
    if (found && !(r.cfg.str_mlt[0] == '1' && more)) return true;
    if (!more) return r.out.str_disp[0] != '\0';
    if (found) dic.AddMod = 1;
    dict::close_dictionary(dic);
    dic.Dic = next;
  }
}

}  // namespace addin
