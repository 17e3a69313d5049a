// Registering a word that no dictionary holds.
#pragma once
#include "addin/state/dictionary.h"

namespace addin::dict {

// Asks for the record of word (its class CharAtr picks the prompt),
// appends it to the open dictionary fp_d and, as a rule, files it into
// the open index fp_x. Returns without writing when the input is
// cancelled. Ends the run when the dictionary cannot be written (its bytes
// as before, the index untouched) or the index table is full.
void regist(Dictionary& dic, const char* word, int CharAtr);

// Ends the run with "Dictionary is read-only !" and the dictionary's name
// when the user cannot write the open dictionary, so that nobody types a
// record that cannot be kept.
void refuse_read_only(const Dictionary& dic);

}  // namespace addin::dict
