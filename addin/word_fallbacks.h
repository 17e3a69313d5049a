// A word that no dictionary holds as captured, tried in plainer forms
// before mirka asks to register it (Fallback=1).
#pragma once
#include "addin/chain.h"
#include "addin/state/run.h"

namespace addin {

// Quotes and backquotes off the ends of an English word, the dashes off
// its start and a trailing 's ("`groff'", "shell's", "--verbose"); then a
// word of parts joined by '-' or '_' as the phrase of its parts
// ("command+line"), then each part with its own meanings, joined by " || ";
// then the word through the verb rules onto a noun's line ("numbered");
// last, the verb as its -ing or -ion noun ("specified": "specifying").
// The translation still goes after the word as captured. True when
// meanings were assembled; the captured word is as it was either way.
bool search_fallbacks(Run& r, const FindInOpen& find);

}  // namespace addin
