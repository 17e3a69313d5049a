// Writing the translation into the text.
#pragma once
#include <cstdint>

#include "addin/state/captured_word.h"
#include "addin/state/output.h"
#include "addin/state/settings.h"

namespace addin {

// Writes the translation right after the captured word, decorated by Mode,
// and puts the cursor back after the word: the last step of a run. chosen:
// the index in out.str_tword of the word picked by menu or message line;
// unused for other Select values.
void final_write(const Settings& cfg, Capture& cap, const Output& out, int chosen);

// The 1-based column right after the captured word: csrX - pw + size + 1.
uint16_t insertion_column(const Capture& cap);

}  // namespace addin
