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

}  // namespace addin::dict
