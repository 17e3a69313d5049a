// Japanese conjugations undone by the rules of JSyn. A rule's result may be
// taken apart by further rules (食べさせられました: polite past, then
// passive, then causative), each chained rule's after-part naming the base
// part of the rule before it; a form counts once the dictionary's line for
// it holds an item marked with the last rule's base part.
#pragma once
#include <string_view>

#include "addin/forms/find_in_dictionary.h"
#include "addin/state/bounded_text.h"

namespace addin::forms {

// Kind "s": tried on the word and on forms rules made; "c": only on forms
// rules made (the stems that auxiliaries leave, such as 食べ of 食べます).
bool is_word_rule(const SynInfo& s);
bool is_chained_rule(const SynInfo& s);

// Whether an item of the hit's meaning is marked with part (any item when
// part is empty).
bool meaning_has_part(const Dictionary& dic, std::string_view part);

// Undoes the conjugation of cap.str: the first chain of rules, tried in file
// order and depth first, that ends at a form the open dictionary holds with
// the part wanted. True with cap.str the base form and conj.chain the rules;
// false with cap.str as it was. lookup must refuse a form the index
// cannot hash: the rules make forms nobody typed.
bool find_conjugated(Capture& cap, Conjugations& conj, Dictionary& dic, const Lookup& lookup);

// cap.str as written, or the base form the rules restore it to. A restored
// form wins over the same text found as written unless that line conjugates
// itself (a part some rule restores to): した is する, not 下, while くれる
// stays くれる. conj.conjugates tells whether the hit is a form of a word
// that conjugates.
bool find_japanese(Capture& cap, Rules& rules, Dictionary& dic, const Lookup& lookup);

// The notes of the chain that made the candidate, the base form's rule
// first, each after a blank: " (not) (past)".
void append_chain_notes(AppendUntilFull& to, const Conjugations& conj);

}  // namespace addin::forms
