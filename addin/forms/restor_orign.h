// Base forms by rule: one rule applied to the candidate, and the test of a
// rule's base part against a dictionary entry's part code.
#pragma once
#include "addin/run.h"

namespace addin::forms {

// 0 when the two texts share a byte value or either is empty, else 1.
int CmpOrgPart(const char* str1, const char* str2);

// Applies the first rule from r.Sufno on that matches r.str (r.size bytes),
// in place, and moves r.Sufno past it; updates r.OrgAtr (5 or 4 at the end
// of the rules). Returns the candidate's new length.
unsigned RestorOrign(Run& r);

}  // namespace addin::forms
