// Taking the word around the editor's cursor and classifying it.
#pragma once
#include "addin/run.h"

namespace addin {

// Reads the cursor and its line from the editor and cuts the word around
// the cursor into r.str / r.size / r.CharAtr (and their old* copies), with
// r.csrX, r.csrY, r.pw, r.phrase, r.Bp, r.Ep. Never fails.
void capture_word(Run& r);

// The word of line around byte index csrX, as capture_word takes it from
// the editor's line (exposed for tests): fills r.str, r.size, r.CharAtr,
// r.pw and r.phrase. line must hold a NUL at its last byte.
void cut_word(Run& r, const Line& line, unsigned csrX);

}  // namespace addin
