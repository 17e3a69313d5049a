// Words longer or shorter than the one captured, taken from the cursor on
// under the setting Longest: the phrase that an English word begins, and
// the longest run of a Japanese word that a dictionary holds.
#pragma once
#include "addin/state/run.h"

namespace addin {

// An English word: the phrases of it and up to three words after it on the
// line, longest first, joined with '+', as written and in lower case (no
// rules). At a hit the phrase's meanings are assembled and the captured
// word becomes the phrase's text, so the translation goes after its last
// word: true. False, with nothing changed, when the chain holds none.
bool find_phrase(Run& r);

// A Japanese word that its chain holds nowhere (the last dictionary still
// open): the longest run of its characters from the one under the cursor
// that a dictionary of the chain holds. At a hit as find_phrase; false,
// with the captured word back and the last dictionary open again.
bool find_longest_run(Run& r);

}  // namespace addin
