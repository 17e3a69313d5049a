// The search is depth first in file order, so the order of the rules file
// decides between two readings of an ending, as for the English rules.
#include "addin/forms/conjugation.h"

#include <cstring>

#include "addin/forms/meaning_parts.h"
#include "platform/text/sjis.h"

namespace addin::forms {

namespace {

bool kind_is(const SynInfo& s, char kind) { return s.pSufPre[0] == kind && s.pSufPre[1] == '\0'; }

// Calls take with the part of each item of the hit's meaning until it
// returns true.
template <typename Take>
bool any_item_part(const Dictionary& dic, Take take) {
  const char* m = dic.str_m.data();
  const size_t len = strnlen(m, dic.str_m.size());
  ItemParts parts;
  size_t start = 0;
  for (size_t k = 0; k <= len; ++k) {
    if (k < len && m[k] != ',' && m[k] != '\r' && m[k] != '\n') continue;
    parts.take(std::string_view(m + start, k - start));
    if (parts.part[0] != '\0' && take(std::string_view(parts.part.data()))) return true;
    if (k == len || m[k] != ',') break;
    start = k + 1;
  }
  return false;
}

// Forms tried for one word at most: a rules file whose rules feed each
// other (empty endings) must not keep a run going.
constexpr int kMostForms = 2000;

struct Search {
  Capture& cap;
  Conjugations& conj;
  Dictionary& dic;
  const Lookup& lookup;
  int forms = 0;
};

// Rules on form (size bytes), a form that the rule before made as part
// made_as, or the word itself when made_as is null.
bool try_rules(Search& s, const Word& form, int size, const char* made_as, int depth) {
  for (int i = 0; i < s.conj.count; ++i) {
    const SynInfo& rule = s.conj.table[static_cast<size_t>(i)];
    if (made_as ? !(is_word_rule(rule) || is_chained_rule(rule)) || std::strcmp(rule.pAftPart.data(), made_as) != 0
                : !is_word_rule(rule))
      continue;
    const int affix = static_cast<int>(std::strlen(rule.pSufWord.data()));
    const int repl = static_cast<int>(std::strlen(rule.pBchange.data()));
    if (affix > size || (affix == 0 && !made_as)) continue;
    if (std::memcmp(form.data() + size - affix, rule.pSufWord.data(), static_cast<size_t>(affix)) != 0) continue;
    // Whole characters only: the affix must not begin on a trail byte.
    const std::string_view whole(form.data(), static_cast<size_t>(size));
    if (affix < size &&
        platform::text::char_start(whole, static_cast<size_t>(size - affix)) != static_cast<size_t>(size - affix))
      continue;
    const int n = size - affix + repl;
    if (n <= 0 || n >= kWordSize) continue;
    Word made = form;
    std::memcpy(made.data() + size - affix, rule.pBchange.data(), static_cast<size_t>(repl));
    made[static_cast<size_t>(n)] = '\0';
    if (n == size && made == form) continue;
    if (++s.forms > kMostForms) return false;
    s.conj.chain[static_cast<size_t>(depth)] = i;
    s.cap.str = made;
    s.cap.size = n;
    if (s.lookup(s.cap, s.dic) && meaning_has_part(s.dic, rule.pOrgPart.data())) {
      s.conj.depth = depth + 1;
      return true;
    }
    if (depth + 1 < kConjugationChain && try_rules(s, made, n, rule.pOrgPart.data(), depth + 1)) return true;
  }
  return false;
}

// A rule whose ending is the whole word says what the word as written is,
// before its own line: the same word of the rule's part (する is "to do"
// before 擦る), or another form (される is する's passive). False, with
// cap.str as it was, when no such rule finds its form.
bool take_whole_word_rule(Capture& cap, Conjugations& conj, Dictionary& dic, const Lookup& lookup) {
  const Word written = cap.str;
  const int size = cap.size;
  const std::string_view word(written.data(), static_cast<size_t>(size));
  for (int i = 0; i < conj.count; ++i) {
    const SynInfo& rule = conj.table[static_cast<size_t>(i)];
    if (!is_word_rule(rule) || word != rule.pSufWord.data() || rule.pOrgPart[0] == '\0') continue;
    const std::string_view repl = rule.pBchange.data();
    if (repl.empty()) continue;
    cap.str.fill('\0');
    std::memcpy(cap.str.data(), repl.data(), repl.size());
    cap.size = static_cast<int>(repl.size());
    if (lookup(cap, dic) && meaning_has_part(dic, rule.pOrgPart.data())) {
      conj.chain[0] = i;
      conj.depth = 1;
      return true;
    }
  }
  cap.str = written;
  cap.size = size;
  return false;
}

}  // namespace

bool is_word_rule(const SynInfo& s) { return kind_is(s, 's'); }
bool is_chained_rule(const SynInfo& s) { return kind_is(s, 'c'); }

bool meaning_has_part(const Dictionary& dic, std::string_view part) {
  if (part.empty()) return true;
  return any_item_part(dic, [part](std::string_view tag) { return tag == part; });
}

bool find_conjugated(Capture& cap, Conjugations& conj, Dictionary& dic, const Lookup& lookup) {
  conj.depth = 0;
  const Word written = cap.str;
  const int size = cap.size;
  if (size <= 0 || size >= kWordSize) return false;
  Search s{cap, conj, dic, lookup, 0};
  if (try_rules(s, written, size, nullptr, 0)) return true;
  conj.depth = 0;
  cap.str = written;
  cap.size = size;
  return false;
}

bool find_japanese(Capture& cap, Rules& rules, Dictionary& dic, const Lookup& lookup) {
  Conjugations& conj = rules.conj;
  conj.depth = 0;
  conj.conjugates = false;
  const bool written = lookup(cap, dic);
  if (conj.count == 0) return written;
  auto restores_to = [&conj](std::string_view tag) {
    for (int i = 0; i < conj.count; ++i)
      if (conj.table[static_cast<size_t>(i)].pOrgPart.data() == tag) return true;
    return false;
  };
  conj.conjugates = true;
  if (written && any_item_part(dic, restores_to)) {
    // The line found is read again unless a rule takes the word whole.
    if (!take_whole_word_rule(cap, conj, dic, lookup)) lookup(cap, dic);
    return true;
  }
  if (find_conjugated(cap, conj, dic, lookup)) return true;
  conj.conjugates = false;
  return written && lookup(cap, dic);
}

void append_chain_notes(AppendUntilFull& to, const Conjugations& conj) {
  for (int d = conj.depth - 1; d >= 0; --d) {
    const SynInfo& rule = conj.table[static_cast<size_t>(conj.chain[static_cast<size_t>(d)])];
    if (rule.pMean[0] == '\0') continue;
    to.append(" ");
    to.append(rule.pMean.data());
  }
}

}  // namespace addin::forms
