// The meaning of one hit as display text.
#pragma once
#include <array>

#include "addin/state/dictionary.h"
#include "addin/state/output.h"
#include "addin/state/rules.h"
#include "addin/state/settings.h"

namespace addin::forms {

using Note = std::array<char, 12>;  // "_" and a 9-byte rule note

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
void assemble_meaning(const Settings& cfg, const Rules& rules, const Dictionary& dic, Output& out);

}  // namespace addin::forms
