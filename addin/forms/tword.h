// The translation words offered for a choice.
#pragma once
#include "addin/state/output.h"

namespace addin::forms {

// Splits str_disp, which the caller has ended with ",", at "," and at
// " || " (the four bytes together; a lone "|" stays in its word) into at
// most 20 distinct words in str_tword (emptied by the caller); MaxTw[0]
// gets the widest word's length, at least 2. Returns
// the number of words; shows a message when there are more.
int GetTword(Output& out);

}  // namespace addin::forms
