// After a miss: first the other letter case, once; then the rules. A form
// made by a suffix rule is kept in oldstr2 while the prefix rules are tried
// on it; after that the search goes back to the captured word and on with
// the next suffix rule, and finally the prefix rules on the captured word.
//
// OrgAtr: 0 no rule made the candidate; 1 one rule did; 2 prefix rules are
// being tried on a suffix-made form; 3 a prefix was removed from it; 4 the
// prefix rules on it are exhausted; 5 the rules are exhausted.
#include "addin/forms/find_in_dictionary.h"

#include <cstring>

#include "addin/forms/restor_orign.h"

namespace addin::forms {

namespace {

void set_case(Run& r, bool upper) {
  for (int k = 0; k < r.size; ++k) {
    char& c = r.str[static_cast<size_t>(k)];
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

void take_captured(Run& r) {
  r.str = r.oldstr;
  r.size = r.oldsize;
}

// The rules always see the word in lower case (the case step brought it
// there), so a word reset for them is brought there again: "Running" is
// worked on as "running" after every reset, not only before the first.
void reset_for_rules(Run& r) {
  take_captured(r);
  set_case(r, false);
}

// The rule applied last counts as a suffix rule when it stands before the
// first prefix rule.
bool made_by_suffix_rule(const Run& r) { return r.Sufno - 1 < r.Preno; }

// How the rules go on after a miss on a rule-made candidate or on the
// word itself. False when the dictionary is given up.
bool continue_rules(Run& r) {
  if (r.OrgAtr == 3) {
    r.str = r.oldstr2;
    r.size = r.oldsize2;
    return true;
  }
  if (r.OrgAtr == 1 && made_by_suffix_rule(r)) {
    r.OrgAtr = 2;
    r.oldstr2 = r.str;
    r.oldsize2 = r.size;
    r.oldSufno = r.Sufno;
    r.Sufno = r.Preno;
    return true;
  }
  if (r.OrgAtr == 1) {
    r.OrgAtr = 0;
    reset_for_rules(r);
    return true;
  }
  return r.OrgAtr == 0 && r.CharAtr != 2;
}

// Applies rules until there is a candidate to look up. False when the
// rules are exhausted.
bool next_candidate(Run& r) {
  for (;;) {
    r.size = static_cast<int>(RestorOrign(r));
    if (r.OrgAtr == 2 || r.OrgAtr == 4) {
      // No prefix rule (left) fits the suffix-made form: back to the word.
      r.Sufno = r.oldSufno;
      r.OrgAtr = 0;
      reset_for_rules(r);
      continue;
    }
    return r.OrgAtr != 5;
  }
}

// A rule-made hit must share a part code with the rule's base part.
bool part_fits(const Run& r) {
  if (r.Part != 1 || r.OrgAtr == 0) return true;
  if (r.Sufno < 1 || r.Sufno > kSynRecords) return true;
  const SynInfo& rule = r.SYNINFO[static_cast<size_t>(r.Sufno - 1)];
  return CmpOrgPart(rule.pOrgPart.data(), r.str_op.data()) == 0;
}

// The case step. True when the candidate changed and is looked up now.
bool case_step(Run& r) {
  if (r.cnv == 0) {
    r.cnv = 1;
    const bool upper = r.CharAtr != 0;
    r.CharAtr = upper ? 0 : 1;
    set_case(r, upper);
    return true;
  }
  if (r.CharAtr == 0) set_case(r, false);
  return false;
}

}  // namespace

bool find_in_dictionary(Run& r, const std::function<bool(Run&)>& lookup) {
  const bool double_byte = r.oldCharAtr == 2;
  if (!double_byte) {
    r.Sufno = 0;
    r.cnv = 0;
    r.OrgAtr = 0;
    r.CharAtr = r.oldCharAtr;
    take_captured(r);
  }
  for (;;) {
    if (lookup(r)) {
      if (part_fits(r)) return true;
      // A misfit goes on with the rules, without the case step.
      if (r.OrgAtr != 1 && r.OrgAtr != 3) return true;
      continue_rules(r);
      if (!next_candidate(r)) return false;
      continue;
    }
    if (double_byte || r.CharAtr == 2) return false;
    if (case_step(r)) continue;
    if (!continue_rules(r) || !next_candidate(r)) return false;
  }
}

}  // namespace addin::forms
