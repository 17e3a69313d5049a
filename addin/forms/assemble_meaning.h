// The meaning of one hit as display text.
#pragma once
#include "addin/run.h"

namespace addin::forms {

// Assembles r.str_m into r.str_j: every comma item with the notes of the
// rules that made the word, the comment kept or dropped by r.cfg.str_cmt.
// Then appends r.str_j to r.str_disp, after " || " when an earlier
// dictionary of the group gave meanings (r.AddMod). Shows a message at the
// 41st item and drops the rest of the meaning.
void assemble_meaning(Run& r);

}  // namespace addin::forms
