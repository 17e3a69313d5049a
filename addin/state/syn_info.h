// One inflection rule as the rules file gives it; each field a terminated text.
#pragma once
#include <array>

namespace addin {

// A rules line is read in pieces of at most 79 bytes, so the kind, which is
// compared whole and never cut, fits in 80.
constexpr int kSynLineBytes = 79;

struct SynInfo {
  std::array<char, kSynLineBytes + 1> pSufPre{};  // kind: "s"/"S" suffix, "p"/"P" prefix
  std::array<char, 6> pOrgPart{};                 // base part: codes the base form must share
  std::array<char, 10> pSufWord{};                // affix replaced (suffix) or removed (prefix)
  std::array<char, 6> pBchange{};                 // replacement of a suffix rule
  std::array<char, 10> pMean{};                   // note joined to every translation
  std::array<char, 6> pAftPart{};                 // after-part: stored, never read
};

constexpr int kSynRecords = 300;
using SynTable = std::array<SynInfo, kSynRecords>;

// The kind is exactly one of the letters; "ss" or "s1" is no rule.
inline bool is_suffix_rule(const SynInfo& s) {
  return (s.pSufPre[0] == 's' || s.pSufPre[0] == 'S') && s.pSufPre[1] == '\0';
}
inline bool is_prefix_rule(const SynInfo& s) {
  return (s.pSufPre[0] == 'p' || s.pSufPre[0] == 'P') && s.pSufPre[1] == '\0';
}
// An empty kind ends the rules.
inline bool ends_rules(const SynInfo& s) { return s.pSufPre[0] == '\0'; }

}  // namespace addin
