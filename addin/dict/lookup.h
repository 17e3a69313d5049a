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

}  // namespace addin::dict
