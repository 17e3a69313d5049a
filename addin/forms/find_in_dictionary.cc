// After a miss: first the other letter case, once; then the rules. A form
// made by a suffix rule is kept in oldstr2 while the prefix rules are tried
// on it; after that the search goes back to the captured word and on with
// the next suffix rule, and finally the prefix rules on the captured word.
#include "addin/forms/find_in_dictionary.h"

#include <cstring>

#include "addin/forms/restor_orign.h"

namespace addin::forms {

namespace {

void set_case(Capture& cap, bool upper) {
  for (int k = 0; k < cap.size; ++k) {
    char& c = cap.str[static_cast<size_t>(k)];
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

void take_captured(Capture& cap) {
  cap.str = cap.oldstr;
  cap.size = cap.oldsize;
}

// The rules always see the word in lower case (the case step brought it
// there), so a word reset for them is brought there again: "Running" is
// worked on as "running" after every reset, not only before the first.
void reset_for_rules(Capture& cap) {
  take_captured(cap);
  set_case(cap, false);
}

// The rule applied last counts as a suffix rule when it stands before the
// first prefix rule.
bool made_by_suffix_rule(const Rules& rules) { return rules.Sufno - 1 < rules.Preno; }

// How the rules go on after a miss on a rule-made candidate or on the
// word itself. False when the dictionary is given up.
bool continue_rules(Capture& cap, Rules& rules) {
  if (rules.OrgAtr == kOrgAtrSuffixAndPrefix) {
    cap.str = rules.oldstr2;
    cap.size = rules.oldsize2;
    return true;
  }
  if (rules.OrgAtr == kOrgAtrOneRule && made_by_suffix_rule(rules)) {
    rules.OrgAtr = kOrgAtrTryingPrefixes;
    rules.oldstr2 = cap.str;
    rules.oldsize2 = cap.size;
    rules.oldSufno = rules.Sufno;
    rules.Sufno = rules.Preno;
    return true;
  }
  if (rules.OrgAtr == kOrgAtrOneRule) {
    rules.OrgAtr = kOrgAtrNoRule;
    reset_for_rules(cap);
    return true;
  }
  return rules.OrgAtr == kOrgAtrNoRule && cap.CharAtr != kCharAtrDoubleByte;
}

// Applies rules until there is a candidate to look up. False when the
// rules are exhausted.
bool next_candidate(Capture& cap, Rules& rules) {
  for (;;) {
    cap.size = static_cast<int>(RestorOrign(cap, rules));
    if (rules.OrgAtr == kOrgAtrTryingPrefixes || rules.OrgAtr == kOrgAtrPrefixesSpent) {
      // No prefix rule (left) fits the suffix-made form: back to the word.
      rules.Sufno = rules.oldSufno;
      rules.OrgAtr = kOrgAtrNoRule;
      reset_for_rules(cap);
      continue;
    }
    return rules.OrgAtr != kOrgAtrRulesSpent;
  }
}

// A rule-made hit must share a part code with the rule's base part.
bool part_fits(const Rules& rules, const Dictionary& dic) {
  if (dic.Part != 1 || rules.OrgAtr == kOrgAtrNoRule) return true;
  if (rules.Sufno < 1 || rules.Sufno > kSynRecords) return true;
  const SynInfo& rule = rules.SYNINFO[static_cast<size_t>(rules.Sufno - 1)];
  if (CmpOrgPart(rule.pOrgPart.data(), dic.str_op.data()) == 0) return true;
  // A verb's form of a noun ("numbered"), when asked for.
  return rules.any_part && std::strchr(rule.pOrgPart.data(), 'v') && std::strchr(dic.str_op.data(), 'n');
}

// The case step. True when the candidate changed and is looked up now.
bool case_step(Capture& cap, Rules& rules) {
  if (rules.cnv == 0) {
    rules.cnv = 1;
    const bool upper = cap.CharAtr != kCharAtrCapital;
    cap.CharAtr = upper ? kCharAtrCapital : kCharAtrLower;
    set_case(cap, upper);
    return true;
  }
  if (cap.CharAtr == kCharAtrCapital) set_case(cap, false);
  return false;
}

// Every rule that made the candidate is one for verbs.
bool made_by_verb_rules(const Rules& rules) {
  auto verb = [&rules](int sufno) {
    return sufno >= 1 && sufno <= kSynRecords &&
           std::strchr(rules.SYNINFO[static_cast<size_t>(sufno - 1)].pOrgPart.data(), 'v');
  };
  if (rules.OrgAtr == kOrgAtrSuffixAndPrefix) return verb(rules.Sufno) && verb(rules.oldSufno);
  return verb(rules.Sufno);
}

// The candidate's -ing and -ion nouns, a final e dropped (creating,
// creation). The candidate is as it was after a miss. A stem shorter than
// "use" is rarely a verb ("de" is no "ding").
bool lookup_verbal_noun(Capture& cap, Dictionary& dic, const Lookup& lookup) {
  const Word stem = cap.str;
  const int size = cap.size;
  if (size < 3) return false;
  size_t n = static_cast<size_t>(size);
  if (n > 1 && stem[n - 1] == 'e' && stem[n - 2] != 'e') --n;
  for (const char* ending : {"ing", "ion"}) {
    if (n + 3 >= cap.str.size()) break;
    std::memcpy(cap.str.data() + n, ending, 4);
    cap.size = static_cast<int>(n + 3);
    if (lookup(cap, dic)) return true;
  }
  cap.str = stem;
  cap.size = size;
  return false;
}

// The rules from the first, on the captured word in lower case, the case
// step taken already.
void start_rules_past_case(Capture& cap, Rules& rules) {
  rules.Sufno = 0;
  rules.cnv = 1;
  rules.OrgAtr = kOrgAtrNoRule;
  cap.CharAtr = cap.oldCharAtr;
  reset_for_rules(cap);
}

}  // namespace

bool find_in_dictionary(Capture& cap, Rules& rules, Dictionary& dic, const Lookup& lookup) {
  const bool double_byte = cap.oldCharAtr == kCharAtrDoubleByte;
  if (!double_byte) {
    rules.Sufno = 0;
    rules.cnv = 0;
    rules.OrgAtr = kOrgAtrNoRule;
    cap.CharAtr = cap.oldCharAtr;
    take_captured(cap);
  }
  for (;;) {
    if (lookup(cap, dic)) {
      if (part_fits(rules, dic)) return true;
      // A misfit goes on with the rules, without the case step.
      if (rules.OrgAtr != kOrgAtrOneRule && rules.OrgAtr != kOrgAtrSuffixAndPrefix) return true;
      continue_rules(cap, rules);
      if (!next_candidate(cap, rules)) return false;
      continue;
    }
    if (double_byte || cap.CharAtr == kCharAtrDoubleByte) return false;
    if (case_step(cap, rules)) continue;
    if (!continue_rules(cap, rules) || !next_candidate(cap, rules)) return false;
  }
}

bool find_base_form(Capture& cap, Rules& rules, Dictionary& dic, const Lookup& lookup) {
  if (cap.oldCharAtr == kCharAtrDoubleByte) return false;
  const Word found = cap.str;
  start_rules_past_case(cap, rules);
  Word written = cap.str;
  // "Set" at the start of a sentence is the word set: the word in lower
  // case is a base form, without a rule.
  if (std::strcmp(found.data(), written.data()) != 0 && lookup(cap, dic)) return true;
  for (;;) {
    if (!continue_rules(cap, rules) || !next_candidate(cap, rules)) return false;
    // A rule that leaves the word as it was finds nothing new.
    if (std::strcmp(cap.str.data(), written.data()) == 0) continue;
    if (lookup(cap, dic) && part_fits(rules, dic)) return true;
  }
}

bool find_verbal_noun(Capture& cap, Rules& rules, Dictionary& dic, const Lookup& lookup) {
  if (cap.oldCharAtr == kCharAtrDoubleByte) return false;
  start_rules_past_case(cap, rules);
  if (lookup_verbal_noun(cap, dic, lookup)) return true;
  for (;;) {
    if (!continue_rules(cap, rules) || !next_candidate(cap, rules)) return false;
    if (made_by_verb_rules(rules) && lookup_verbal_noun(cap, dic, lookup)) return true;
  }
}

}  // namespace addin::forms
