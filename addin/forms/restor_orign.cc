// A suffix rule replaces an ending, a prefix rule removes a beginning. The
// rules are tried in table order from r.Sufno; the first that matches wins.
#include "addin/forms/restor_orign.h"

#include <cstring>

namespace addin::forms {

namespace {

// The rule state after a prefix rule: 0 -> 1, 1 -> 2, 2 -> 3.
constexpr int after_prefix(int org) { return org <= 2 ? org + 1 : org; }
// At the end of the rules: 0 -> 5 (nothing left), 3 -> 4.
constexpr int at_end(int org) { return org == 0 ? 5 : org == 3 ? 4 : org; }

bool apply_suffix(Run& r, size_t size, const SynInfo& s) {
  const size_t affix = std::strlen(s.pSufWord.data());
  const size_t repl = std::strlen(s.pBchange.data());
  if (affix > size || std::memcmp(r.str.data() + size - affix, s.pSufWord.data(), affix) != 0)
    return false;
  // A candidate too long for a word buffer is no match.
  if (size - affix + repl >= r.str.size()) return false;
  std::memcpy(r.str.data() + size - affix, s.pBchange.data(), repl);
  r.str[size - affix + repl] = '\0';
  return true;
}

bool apply_prefix(Run& r, size_t size, const SynInfo& s) {
  const size_t affix = std::strlen(s.pSufWord.data());
  if (affix > size || std::memcmp(r.str.data(), s.pSufWord.data(), affix) != 0) return false;
  std::memmove(r.str.data(), r.str.data() + affix, size - affix);
  r.str[size - affix] = '\0';
  return true;
}

}  // namespace

int CmpOrgPart(const char* str1, const char* str2) {
  if (!*str1 || !*str2) return 0;
  return std::strpbrk(str1, str2) ? 0 : 1;
}

unsigned RestorOrign(Run& r) {
  size_t size = r.size < 0 ? 0 : static_cast<size_t>(r.size);
  if (size >= r.str.size()) size = r.str.size() - 1;
  for (int i = r.Sufno < 0 ? 0 : r.Sufno; i < kSynRecords; ++i) {
    const SynInfo& s = r.SYNINFO[static_cast<size_t>(i)];
    if (is_suffix_rule(s)) {
      if (!apply_suffix(r, size, s)) continue;
      r.Sufno = i + 1;
      r.OrgAtr = 1;
      return static_cast<unsigned>(size - std::strlen(s.pSufWord.data()) + std::strlen(s.pBchange.data()));
    }
    if (is_prefix_rule(s)) {
      if (!apply_prefix(r, size, s)) continue;
      r.Sufno = i + 1;
      r.OrgAtr = after_prefix(r.OrgAtr);
      return static_cast<unsigned>(size - std::strlen(s.pSufWord.data()));
    }
    if (ends_rules(s)) break;
  }
  r.OrgAtr = at_end(r.OrgAtr);
  return static_cast<unsigned>(size);
}

}  // namespace addin::forms
