// The meaning of one hit as display text.
#pragma once
#include <array>

#include "addin/state/dictionary.h"
#include "addin/state/output.h"
#include "addin/state/rules.h"
#include "addin/state/settings.h"

namespace addin::forms {

// "_" and a 9-byte rule note, or the notes of a chain of Japanese rules.
using Note = std::array<char, 1 + kConjugationChain * 10 + 1>;

// The notes that the rules which made the word join to each of its items;
// both empty for a word found as looked up.
struct RuleNotes {
  Note prefix{};  // "(un)_"
  Note suffix{};  // "_(3sg)"
};
RuleNotes rule_notes(const Rules& rules);

// Assembles dic.str_m into out.str_j: every comma item with the notes of
// the rules that made the word, the comment kept or dropped by
// cfg.str_cmt. Then appends str_j to out.str_disp, after " || " when an
// earlier dictionary of the group gave meanings (dic.AddMod). Shows a
// message at the 41st item and drops the rest of the meaning.
//
// Part marks are taken off every item. With Senses, Items or Base set: a
// rule-made word shows the items of the rule's part and its notes once
// after them (Senses), at most Items items reach the text over the whole run,
// and, when every translation is written, items stop where the text would
// pass cfg.width_columns (the first of a word or part goes in all the same);
// no item is written twice. continues: the hit is a second one of the
// same dictionary (a base form beside the word), joined with ",".
void assemble_meaning(const Settings& cfg, const Rules& rules, const Dictionary& dic, Output& out,
                      bool continues = false);

// The Items setting as a number, 0 when it sets no cap or the choice is
// made from a menu or the message line, which offer every item.
int item_cap(const Settings& cfg);

}  // namespace addin::forms
