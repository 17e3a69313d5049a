// One inflection rule as the rules file gives it; each field a terminated text.
#pragma once
#include <array>

namespace addin::forms {

struct SynInfo {
  std::array<char, 2> pSufPre{};   // kind: "s"/"S" suffix, "p"/"P" prefix
  std::array<char, 6> pOrgPart{};  // base part: codes the base form must share
  std::array<char, 10> pSufWord{}; // affix replaced (suffix) or removed (prefix)
  std::array<char, 6> pBchange{};  // replacement of a suffix rule
  std::array<char, 10> pMean{};    // note joined to every translation
  std::array<char, 6> pAftPart{};  // after-part: stored, never read
};

constexpr int kSynRecords = 300;
using SynTable = std::array<SynInfo, kSynRecords>;

}  // namespace addin::forms
