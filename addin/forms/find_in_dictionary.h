// The candidates of one dictionary: the captured word, its other letter
// case, and the forms the rules make, each looked up in turn.
#pragma once
#include <functional>

#include "addin/state/captured_word.h"
#include "addin/state/dictionary.h"
#include "addin/state/rules.h"

namespace addin::forms {

// The lookup of one candidate: true at a hit, with dic.str_m and
// dic.str_op filled.
using Lookup = std::function<bool(const Capture& cap, Dictionary& dic)>;

// Searches the open dictionary from the captured word on (cap.oldstr,
// cap.oldCharAtr), calling lookup once per candidate in cap.str /
// cap.size. Returns true at an accepted hit, with the rule state left for
// the notes; false when no candidate is left.
bool find_in_dictionary(Capture& cap, Rules& rules, Dictionary& dic, const Lookup& lookup);

// After a hit on the word as written (cap.str): the word in lower case
// when the hit was not, else the first form that the rules make of it (in
// lower case, without the case step) that the open dictionary holds with
// a fitting part. True at such a hit, with the rule
// state left for its notes.
bool find_base_form(Capture& cap, Rules& rules, Dictionary& dic, const Lookup& lookup);

// After every other form has missed: the -ing and -ion nouns of the word
// and of each base that verb rules make of it (specify: specifying;
// decompress: decompression), which a dictionary glossing such verbs
// only as nouns holds. No part test: the noun's line is what is sought.
// True at a hit, with the rule state left for the notes of the rules that
// made the verb.
bool find_verbal_noun(Capture& cap, Rules& rules, Dictionary& dic, const Lookup& lookup);

}  // namespace addin::forms
