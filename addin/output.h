// Writing the translation into the text, and the ways of choosing it.
#pragma once
#include <cstdint>

#include "addin/run.h"

namespace addin {

// Writes the translation right after the captured word, decorated by Mode,
// puts the cursor back after the word and ends the run. chosen: the index
// in r.str_tword of the word picked by menu or message line; unused for
// other Select values.
[[noreturn]] void final_write(Run& r, int chosen);

// The 1-based column right after the captured word: csrX - pw + size + 1.
uint16_t insertion_column(const Run& r);

// Removes the three lines that the in-text choice listed below the word's
// line; the cursor stands at column 1 of line csrY + 2.
void remove_listed_block(Run& r);

// Select '1': lists str_disp in the text and lets the user pick a word.
[[noreturn]] void choose_in_text(Run& r);
// Select '2': the pop-up menu of translation words.
[[noreturn]] void choose_from_menu(Run& r);
// Select '3': the translation words one at a time on the message line.
[[noreturn]] void choose_on_message_line(Run& r);

// Nothing was found anywhere: asks " Register ? " and registers the
// captured word into the dictionary searched last; ends the run.
[[noreturn]] void ask_registration(Run& r);

}  // namespace addin
