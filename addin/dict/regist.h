// Registering a word that no dictionary holds.
#pragma once
#include "addin/run.h"

namespace addin::dict {

// Asks for the record of word (its class CharAtr picks the prompt),
// appends it to the open dictionary r.fp_d and, as a rule, files it into
// the open index r.fp_x. Returns without writing when the input is
// cancelled. Ends the run when the dictionary cannot be written (its bytes
// as before, the index untouched) or the index table is full.
void regist(Run& r, const char* word, int CharAtr);

}  // namespace addin::dict
