// The candidates of one dictionary: the captured word, its other letter
// case, and the forms the rules make, each looked up in turn.
#pragma once
#include <functional>

#include "addin/run.h"

namespace addin::forms {

// Searches the open dictionary from the captured word on (r.oldstr,
// r.oldCharAtr), calling lookup(r) once per candidate in r.str / r.size.
// lookup returns true at a hit with r.str_m and r.str_op filled. Returns
// true at an accepted hit, with the rule state left for the notes; false
// when no candidate is left.
bool find_in_dictionary(Run& r, const std::function<bool(Run&)>& lookup);

}  // namespace addin::forms
