// Looking one candidate up through the open index.
#pragma once
#include "addin/state/captured_word.h"
#include "addin/state/dictionary.h"

namespace addin::dict {

// Looks cap.str (cap.size bytes) up in the open dictionary fp_d / fp_x.
// True at a hit: str_e holds the headword, str_op the part code (when
// Part != 0) and str_m the meaning with its line end. False at a miss.
// Ends the run on the lookup's failures (wrong character, damaged index).
bool lookup_candidate(const Capture& cap, Dictionary& dic);

// Whether a candidate of size bytes keeps the key rule: no byte of it, as
// StrConv maps it, below 40h. lookup_candidate ends the run on one that
// does not, which a form tried on the side must not.
bool hashable(const Word& str, int size);

}  // namespace addin::dict
