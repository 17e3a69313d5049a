// The chain: each dictionary is opened, searched from the captured word,
// and closed before its successor is opened.
#include "addin/chain.h"

#include "addin/dict/open_dictionary.h"
#include "addin/forms/assemble_meaning.h"

namespace addin {

int first_of_chain(int char_atr) { return char_atr != kCharAtrDoubleByte ? 1 : 5; }

void visit_chain(Run& r, const VisitOpen& visit) {
  Dictionary& dic = r.dic;
  dic.Dic = first_of_chain(r.cap.CharAtr);
  for (;;) {
    dic.SeekNo = 0;
    dict::open_dictionary(r.cfg, r.cap, dic);
    int next = 0;
    if (!visit(r) || !dict::successor(r.cfg, dic.Dic, next)) return;
    dict::close_dictionary(dic);
    dic.Dic = next;
  }
}

bool walk_chain(Run& r, const FindInOpen& find) {
  r.dic.AddMod = 0;
  bool found = false;
  visit_chain(r, [&find, &found](Run& run) {
    found = find(run);
    if (!found) return true;
    if (run.on_hit) run.on_hit(run, run.on_hit_context);
    forms::assemble_meaning(run.cfg, run.rules, run.dic, run.out);
    // Multi goes on after a hit, and the next meanings join these.
    if (run.cfg.str_mlt[0] != '1') return false;
    run.dic.AddMod = 1;
    return true;
  });
  return found || r.out.str_disp[0] != '\0';
}

}  // namespace addin
