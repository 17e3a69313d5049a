// A suffix rule replaces an ending, a prefix rule removes a beginning. The
// rules are tried in table order from rules.Sufno; the first that matches wins.
#include "addin/forms/restor_orign.h"

#include <cstring>

namespace addin::forms {

namespace {

// The rule state after a prefix rule: each of the first three steps on.
constexpr int after_prefix(int org) {
  switch (org) {
    case kOrgAtrNoRule:
      return kOrgAtrOneRule;
    case kOrgAtrOneRule:
      return kOrgAtrTryingPrefixes;
    case kOrgAtrTryingPrefixes:
      return kOrgAtrSuffixAndPrefix;
    default:
      return org;
  }
}
// At the end of the rules.
constexpr int at_end(int org) {
  if (org == kOrgAtrNoRule) return kOrgAtrRulesSpent;
  if (org == kOrgAtrSuffixAndPrefix) return kOrgAtrPrefixesSpent;
  return org;
}

bool apply_suffix(Capture& cap, size_t size, const SynInfo& s) {
  const size_t affix = std::strlen(s.pSufWord.data());
  const size_t repl = std::strlen(s.pBchange.data());
  if (affix > size || std::memcmp(cap.str.data() + size - affix, s.pSufWord.data(), affix) != 0) return false;
  // A candidate too long for a word buffer is no match.
  if (size - affix + repl >= cap.str.size()) return false;
  std::memcpy(cap.str.data() + size - affix, s.pBchange.data(), repl);
  cap.str[size - affix + repl] = '\0';
  return true;
}

bool apply_prefix(Capture& cap, size_t size, const SynInfo& s) {
  const size_t affix = std::strlen(s.pSufWord.data());
  if (affix > size || std::memcmp(cap.str.data(), s.pSufWord.data(), affix) != 0) return false;
  std::memmove(cap.str.data(), cap.str.data() + affix, size - affix);
  cap.str[size - affix] = '\0';
  return true;
}

}  // namespace

int CmpOrgPart(const char* str1, const char* str2) {
  if (!*str1 || !*str2) return 0;
  return std::strpbrk(str1, str2) ? 0 : 1;
}

unsigned RestorOrign(Capture& cap, Rules& rules) {
  size_t size = cap.size < 0 ? 0 : static_cast<size_t>(cap.size);
  if (size >= cap.str.size()) size = cap.str.size() - 1;
  for (int i = rules.Sufno < 0 ? 0 : rules.Sufno; i < kSynRecords; ++i) {
    const SynInfo& s = rules.SYNINFO[static_cast<size_t>(i)];
    if (is_suffix_rule(s)) {
      if (!apply_suffix(cap, size, s)) continue;
      rules.Sufno = i + 1;
      rules.OrgAtr = kOrgAtrOneRule;
      return static_cast<unsigned>(size - std::strlen(s.pSufWord.data()) + std::strlen(s.pBchange.data()));
    }
    if (is_prefix_rule(s)) {
      if (!apply_prefix(cap, size, s)) continue;
      rules.Sufno = i + 1;
      rules.OrgAtr = after_prefix(rules.OrgAtr);
      return static_cast<unsigned>(size - std::strlen(s.pSufWord.data()));
    }
    if (ends_rules(s)) break;
  }
  rules.OrgAtr = at_end(rules.OrgAtr);
  return static_cast<unsigned>(size);
}

}  // namespace addin::forms
