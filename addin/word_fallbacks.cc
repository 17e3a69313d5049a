#include "addin/word_fallbacks.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "addin/dict/lookup.h"
#include "addin/dict/open_dictionary.h"
#include "addin/forms/assemble_meaning.h"
#include "addin/forms/find_in_dictionary.h"

namespace addin {

namespace {

constexpr char kPartSeparator[] = " || ";

bool is_quote(char c) { return c == '\'' || c == '`' || c == '"'; }

// A command-line option ("--verbose") is looked up as its word.
std::string_view trimmed(std::string_view w) {
  while (!w.empty() && (is_quote(w.front()) || w.front() == '-')) w.remove_prefix(1);
  while (!w.empty() && is_quote(w.back())) w.remove_suffix(1);
  if (w.size() > 2 && w.substr(w.size() - 2) == "'s") w.remove_suffix(2);
  while (!w.empty() && is_quote(w.back())) w.remove_suffix(1);
  return w;
}

// Looks word up through the chain as if it had been captured.
bool search_as(Run& r, std::string_view word, const FindInOpen& find) {
  if (word.empty() || word.size() >= r.cap.oldstr.size()) return false;
  Capture& cap = r.cap;
  cap.oldstr.fill('\0');
  std::memcpy(cap.oldstr.data(), word.data(), word.size());
  cap.oldsize = static_cast<int>(word.size());
  cap.oldCharAtr = kCharAtrLower;
  for (const char c : word)
    if (static_cast<unsigned char>(c) < 0x5B) cap.oldCharAtr = kCharAtrCapital;
  cap.phrase = word.find('+') != std::string_view::npos;
  cap.str = cap.oldstr;
  cap.size = cap.oldsize;
  cap.CharAtr = cap.oldCharAtr;
  dict::put_back(r.dic, r.kept);
  return walk_chain(r, find);
}

// Each part of a hyphenated word with its meanings, the item cap shared
// out among the parts.
bool is_joint(char c) { return c == '-' || c == '_'; }

bool search_parts(Run& r, std::string_view word, const FindInOpen& find) {
  int parts = 1;
  for (const char c : word) parts += is_joint(c);
  const int cap = forms::item_cap(r.cfg);
  const int share = cap > 0 ? std::max(1, cap / parts) : 0;
  bool any = false;
  for (size_t from = 0; from <= word.size();) {
    size_t to = word.find_first_of("-_", from);
    if (to == std::string_view::npos) to = word.size();
    const std::string_view part = word.substr(from, to - from);
    from = to + 1;
    if (part.empty()) continue;
    const size_t before = strnlen(r.out.str_disp.data(), r.out.str_disp.size());
    size_t joined = before;
    if (any && before + sizeof kPartSeparator < r.out.str_disp.size()) {
      std::memcpy(r.out.str_disp.data() + before, kPartSeparator, sizeof kPartSeparator);
      joined += sizeof kPartSeparator - 1;
    }
    r.out.item_limit = share > 0 ? r.out.text_items + share : 0;
    r.out.items_floor = r.out.text_items;
    // The chain counts what earlier parts assembled as found: only text
    // added by this part counts.
    search_as(r, part, find);
    if (strnlen(r.out.str_disp.data(), r.out.str_disp.size()) > joined)
      any = true;
    else
      r.out.str_disp[before] = '\0';
  }
  r.out.item_limit = 0;
  r.out.items_floor = 0;
  return any;
}

}  // namespace

bool search_fallbacks(Run& r, const FindInOpen& find) {
  if (r.cfg.str_fallback[0] != '1' || r.cap.oldCharAtr == kCharAtrDoubleByte) return false;
  const Capture captured = r.cap;
  const std::string word(captured.oldstr.data(), static_cast<size_t>(captured.oldsize));
  const std::string_view plain = trimmed(word);
  bool found = plain.size() != word.size() && search_as(r, plain, find);
  const size_t joint = plain.find_first_of("-_");
  if (!found && joint != std::string_view::npos && joint > 0) {
    std::string phrase(plain);
    for (char& c : phrase)
      if (is_joint(c)) c = '+';
    found = search_as(r, phrase, find) || search_parts(r, plain, find);
  }
  // English makes verbs of nouns freely ("numbered", "zeroed"): a verb's
  // form whose base the dictionary holds only as a noun is better shown
  // with the noun's meanings than not at all.
  if (!found) {
    r.rules.any_part = true;
    found = search_as(r, plain, find);
    r.rules.any_part = false;
  }
  // The reversed Japanese dictionary glosses many verbs only as their
  // nouns ("specifying", "decompression").
  if (!found)
    found = search_as(r, plain, [](Run& run) {
      return forms::find_verbal_noun(run.cap, run.rules, run.dic, dict::lookup_candidate);
    });
  const Word str = r.cap.str;
  const int size = r.cap.size;
  r.cap = captured;
  // The form found stays for the record of hits; the word is the captured one.
  r.cap.str = str;
  r.cap.size = size;
  return found;
}

}  // namespace addin
