// Taking the word around the editor's cursor and classifying it.
#pragma once
#include "addin/state/capture.h"

namespace addin {

// Reads the cursor and its line from the editor and cuts the word around
// the cursor into str / size / CharAtr (and their old* copies), with csrX,
// csrY, pw, phrase, Bp, Ep and the line in str_d. Never fails.
void capture_word(Capture& cap);

// The word of line around byte index csrX, as capture_word takes it from
// the editor's line (exposed for tests): fills str, size, CharAtr, pw and
// phrase. line must hold a NUL at its last byte.
void cut_word(Capture& cap, const Line& line, unsigned csrX);

}  // namespace addin
