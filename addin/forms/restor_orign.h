// Base forms by rule: one rule applied to the candidate, and the test of a
// rule's base part against a dictionary entry's part code.
#pragma once
#include "addin/state/captured_word.h"
#include "addin/state/rules.h"

namespace addin::forms {

// 0 when the two texts share a byte value or either is empty, else 1.
int CmpOrgPart(const char* str1, const char* str2);

// Applies the first rule from Sufno on that matches cap.str (cap.size
// bytes), in place, and moves Sufno past it; updates OrgAtr (5 or 4 at the
// end of the rules). Returns the candidate's new length.
unsigned RestorOrign(Capture& cap, Rules& rules);

}  // namespace addin::forms
