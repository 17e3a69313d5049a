// The in-text choice (Select '1') of a translation word.
#pragma once
#include "addin/state/captured_word.h"
#include "addin/state/output.h"
#include "addin/state/settings.h"

namespace addin {

// Lists str_disp in the text and lets the user pick a word; ends the run.
[[noreturn]] void choose_in_text(const Settings& cfg, Capture& cap, const Output& out);

// Removes the three lines that the in-text choice listed below the word's
// line; the cursor stands at column 1 of line csrY + 2.
void remove_listed_block(Capture& cap, const Output& out);

}  // namespace addin
