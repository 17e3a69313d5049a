// Reading the inflection rules file into the rule table.
#pragma once
#include <cstdio>

#include "addin/state/rules.h"

namespace addin::forms {

// Reads the open rules file from its current position into SYNINFO and
// counts its suffix lines in Preno. Stops at a blank line, at the end of
// the file or when the table is full.
void ReadSyn(std::FILE* fp_s, Rules& rules);

// The same into any table; returns the rules read and adds the lines
// that begin with s to suffix_lines.
int read_rule_table(std::FILE* fp_s, SynTable& table, int& suffix_lines);

}  // namespace addin::forms
