// Looking one candidate up through the open index.
#pragma once
#include "addin/run.h"

namespace addin::dict {

// Looks r.str (r.size bytes) up in the open dictionary r.fp_d / r.fp_x.
// True at a hit: r.str_e holds the headword, r.str_op the part code (when
// r.Part != 0) and r.str_m the meaning with its line end. False at a miss.
// Ends the run on the lookup's failures (wrong character, damaged index).
bool lookup_candidate(Run& r);

}  // namespace addin::dict
