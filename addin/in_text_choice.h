// The in-text choice (Select '1') of a translation word.
#pragma once
#include "addin/state/captured_word.h"
#include "addin/state/output.h"
#include "addin/state/settings.h"

namespace addin {

// Lists str_disp in the text and lets the user pick a word; ends the run.
[[noreturn]] void choose_in_text(const Settings& cfg, Capture& cap, const Output& out);

}  // namespace addin
