// The chain: each dictionary is opened, searched from the captured word,
// and closed before its successor is opened.
#include "addin/chain.h"

#include <cstring>

#include "addin/dict/lookup.h"
#include "addin/dict/open_dictionary.h"
#include "addin/forms/assemble_meaning.h"
#include "addin/forms/find_in_dictionary.h"

namespace addin {

namespace {

// What the notes, the meaning and the record of hits read of one hit.
struct HitState {
  Word str{};
  int size = 0;
  Line str_m{};
  std::array<char, 6> str_op{};
  int OrgAtr = kOrgAtrNoRule, Sufno = 0, oldSufno = 0;
};

void save_hit(const Run& r, HitState& h) {
  h.str = r.cap.str;
  h.size = r.cap.size;
  h.str_m = r.dic.str_m;
  h.str_op = r.dic.str_op;
  h.OrgAtr = r.rules.OrgAtr;
  h.Sufno = r.rules.Sufno;
  h.oldSufno = r.rules.oldSufno;
}

void restore_hit(Run& r, const HitState& h) {
  r.cap.str = h.str;
  r.cap.size = h.size;
  r.dic.str_m = h.str_m;
  r.dic.str_op = h.str_op;
  r.rules.OrgAtr = h.OrgAtr;
  r.rules.Sufno = h.Sufno;
  r.rules.oldSufno = h.oldSufno;
}

// An entry of its own with this many items is a word in its own right
// ("following", "means"), not a gloss that happens to be inflected.
constexpr int kOwnEntryItems = 8;

int items_of(const Line& m) {
  int n = 1;
  for (const char c : m) {
    if (c == '\0' || c == '\r' || c == '\n' || c == ';') break;
    n += c == ',';
  }
  return n;
}

// The rule that made the base form names the whole word (went, found): the
// rules file says it is a form of its base, whatever its own entry holds.
bool whole_word_rule(const Run& r) {
  if (r.rules.Sufno < 1 || r.rules.Sufno > kSynRecords) return false;
  const SynInfo& rule = r.rules.SYNINFO[static_cast<size_t>(r.rules.Sufno - 1)];
  if (!is_suffix_rule(rule) || r.cap.oldsize <= 0) return false;
  const size_t n = std::strlen(rule.pSufWord.data());
  if (n != static_cast<size_t>(r.cap.oldsize)) return false;
  for (size_t k = 0; k < n; ++k) {
    char c = r.cap.oldstr[k];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != rule.pSufWord[k]) return false;
  }
  return true;
}

// A word held as written that is also a prefix and a base (dis+able,
// re+ad) is seldom that prefix and base.
bool made_by_prefix_rule(const HitState& h, const Rules& rules) {
  if (h.OrgAtr == kOrgAtrNoRule || h.Sufno < 1 || h.Sufno > kSynRecords) return false;
  return is_prefix_rule(rules.SYNINFO[static_cast<size_t>(h.Sufno - 1)]);
}

// "GNU", "TAR": written in capitals, two letters or more, and none in
// lower case. A capital that only starts a sentence ("Set") is no such word.
bool all_capitals(const Capture& cap) {
  int capitals = 0;
  for (int k = 0; k < cap.oldsize; ++k) {
    const char c = cap.oldstr[static_cast<size_t>(k)];
    if (c >= 'a' && c <= 'z') return false;
    capitals += c >= 'A' && c <= 'Z';
  }
  return capitals >= 2;
}

void take_hit(Run& r, bool continues) {
  if (r.on_hit) r.on_hit(r, r.on_hit_context);
  forms::assemble_meaning(r.cfg, r.rules, r.dic, r.out, continues);
}

// Under Base, a word found as written whose base form the dictionary
// holds too gets both: "lines" is the plural of "line" far more often
// than the entry "lines" means. Base=1 puts the base form first unless the
// word has an entry of its own of some size and no rule names it whole
// (measured on prose: the right sense first more often than either order
// always); Base=2 the word. The word comes first as well when its base
// came by a prefix rule, or when it is in capitals and the other hit is
// only the word in lower case (GNU, not gnu the animal).
void take_hits(Run& r) {
  const char base = r.cfg.str_base[0];
  const bool as_written = r.rules.OrgAtr == kOrgAtrNoRule && r.cap.oldCharAtr != kCharAtrDoubleByte &&
                          !std::memchr(r.cap.str.data(), '+', static_cast<size_t>(r.cap.size));
  if ((base != '1' && base != '2') || !as_written) {
    take_hit(r, false);
    return;
  }
  static HitState own, made;
  save_hit(r, own);
  if (!forms::find_base_form(r.cap, r.rules, r.dic, dict::lookup_candidate)) {
    restore_hit(r, own);
    take_hit(r, false);
    return;
  }
  save_hit(r, made);
  // An acronym held as written is that acronym more often than the word.
  const bool capitals_as_written =
      made.OrgAtr == kOrgAtrNoRule && all_capitals(r.cap) && std::strcmp(own.str.data(), r.cap.oldstr.data()) == 0;
  const bool own_first = base == '2' || made_by_prefix_rule(made, r.rules) || capitals_as_written ||
                         (items_of(own.str_m) >= kOwnEntryItems && !whole_word_rule(r));
  const HitState& first = own_first ? own : made;
  const HitState& second = own_first ? made : own;
  restore_hit(r, first);
  take_hit(r, false);
  // A prefix rule's base only fills room the word's own entry leaves.
  if (made_by_prefix_rule(made, r.rules) && r.out.cut) return;
  restore_hit(r, second);
  take_hit(r, true);
}

}  // namespace

int first_of_chain(int char_atr) { return char_atr != kCharAtrDoubleByte ? 1 : 5; }

void visit_chain(Run& r, const VisitOpen& visit) {
  Dictionary& dic = r.dic;
  dic.Dic = first_of_chain(r.cap.CharAtr);
  for (;;) {
    dic.SeekNo = 0;
    dict::open_kept(r.cfg, r.cap, dic, r.kept);
    int next = 0;
    if (!visit(r) || !dict::successor(r.cfg, dic.Dic, next)) return;
    dict::put_back(dic, r.kept);
    dic.Dic = next;
  }
}

bool walk_chain(Run& r, const FindInOpen& find) {
  r.dic.AddMod = 0;
  bool found = false;
  visit_chain(r, [&find, &found](Run& run) {
    found = find(run);
    if (!found) return true;
    take_hits(run);
    // Multi goes on after a hit, and the next meanings join these.
    if (run.cfg.str_mlt[0] != '1') return false;
    run.dic.AddMod = 1;
    return true;
  });
  return found || r.out.str_disp[0] != '\0';
}

}  // namespace addin
