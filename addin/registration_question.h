// The question after a word that no dictionary holds.
#pragma once
#include "addin/state/captured_word.h"
#include "addin/state/dictionary.h"

namespace addin {

// Asks " Register ? " and registers the captured word into the dictionary
// searched last: the last step of a run.
void ask_registration(const Capture& cap, Dictionary& dic);

}  // namespace addin
