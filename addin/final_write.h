// Writing the translation into the text.
#pragma once
#include <cstdint>

#include "addin/state/captured_word.h"
#include "addin/state/settings.h"

namespace addin {

// Writes text right after the captured word, decorated by Mode, and puts
// the cursor back after the word: the last step of a run.
void final_write(const Settings& cfg, const Capture& cap, const char* text);

// The two halves of final_write, for the in-text choice, which pastes the
// word it copied and takes its list away in between.
// The decorated write: text, or with text null the block the editor holds.
void write_decorated(const Settings& cfg, const Capture& cap, const char* text);
// The edits shown and the cursor right after the word.
void finish_write(const Capture& cap);

// The texts Mode writes before and after the translation ("" for none).
struct ModeTexts {
  const char* opening;
  const char* closing;
};
ModeTexts mode_texts(int mode);

// The 1-based column right after the captured word: csrX - pw + size + 1.
uint16_t insertion_column(const Capture& cap);

}  // namespace addin
