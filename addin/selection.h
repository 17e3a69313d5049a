// Choosing one translation word from a menu or on the message line.
#pragma once
#include "addin/state/captured_word.h"
#include "addin/state/output.h"
#include "addin/state/settings.h"

namespace addin {

// Splits the assembled meaning (str_disp) into the translation words that the
// menu and the message line offer, in str_tword; returns how many.
int split_into_words(Output& out);

// Select '2': the pop-up menu of translation words; ends the run.
[[noreturn]] void choose_from_menu(const Settings& cfg, const Capture& cap, Output& out);
// Select '3': the translation words one at a time on the message line;
// ends the run.
[[noreturn]] void choose_on_message_line(const Settings& cfg, const Capture& cap, Output& out);

}  // namespace addin
