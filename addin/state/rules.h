// The inflection rules and where the search stands in them.
#pragma once
#include <array>
#include <cstdio>

#include "addin/state/limits.h"
#include "addin/state/syn_info.h"

namespace addin {

// OrgAtr: how the rules made the candidate, and where they stand.
constexpr int kOrgAtrNoRule = 0;           // the word itself, its other case, or reset to it
constexpr int kOrgAtrOneRule = 1;          // a suffix rule, or one prefix rule on the word
constexpr int kOrgAtrTryingPrefixes = 2;   // prefix rules tried on a suffix-made form, none fits yet
constexpr int kOrgAtrSuffixAndPrefix = 3;  // a suffix-made form with a prefix removed
constexpr int kOrgAtrPrefixesSpent = 4;    // the prefix rules on a suffix-made form are exhausted
constexpr int kOrgAtrRulesSpent = 5;       // the table is exhausted: no more candidates here

// The Japanese rules (JSyn) and the chain of them that made the candidate.
constexpr int kConjugationChain = 6;  // rules in one chain at most
struct Conjugations {
  SynTable table{};
  int count = 0;
  std::array<int, kConjugationChain> chain{};  // table indexes, the rule applied to the word first
  int depth = 0;                               // 0: the candidate is the word as written
  bool conjugates = false;                     // the hit is a form of a word that conjugates
};

struct Rules {
  SynTable SYNINFO{};
  int Sufno = 0;
  int Preno = 0;
  int OrgAtr = kOrgAtrNoRule;
  int oldSufno = 0;
  int cnv = 0;
  Word oldstr2{};  // a suffix-made candidate kept while prefixes are tried
  int oldsize2 = 0;
  Conjugations conj;
  bool any_part = false;  // a verb rule's form is taken on a line that is a noun's
  Path f_syn{};
  std::FILE* fp_s = nullptr;  // rules file, while it is read
};

}  // namespace addin
