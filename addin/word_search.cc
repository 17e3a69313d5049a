// The chain reports each hit before it is assembled; what the Select=2
// menu would offer comes from the assembled text with comments dropped, as
// that menu has it.
#include "addin/word_search.h"

#include <cstring>

#include "addin/capture.h"
#include "addin/chain.h"
#include "addin/config.h"
#include "addin/dict/open_dictionary.h"
#include "addin/forms/assemble_meaning.h"
#include "addin/main_flow.h"
#include "addin/selection.h"
#include "addin/state/run_end.h"
#include "platform/text/sjis.h"

namespace addin {

namespace {

std::string text_of(const char* s, size_t max) { return std::string(s, strnlen(s, max)); }

// The meaning up to its line end.
std::string meaning_of(const Line& m) {
  const std::string s = text_of(m.data(), m.size());
  return s.substr(0, s.find_first_of("\r\n"));
}

// The items of the hit's meaning as the editor lists them, comment
// dropped and without rule notes: the owner of the meaning's form splits it.
std::vector<std::string> words_of(const Run& r) {
  static Settings cfg;
  static const Rules no_rules;  // no rule: no notes
  static Output scratch;
  cfg.str_cmt[0] = '0';
  clear_display(scratch);
  cfg.str_senses = r.cfg.str_senses;
  forms::assemble_meaning(cfg, no_rules, r.dic, scratch);
  std::vector<std::string> words;
  const std::string j = text_of(scratch.str_j.data(), scratch.str_j.size());
  size_t from = 0;
  for (;;) {
    const size_t comma = j.find(',', from);
    words.push_back(j.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return words;
}

void record_hit(const Run& r, void* context) {
  Searches& s = *static_cast<Searches*>(context);
  Hit h;
  h.form = std::string(r.cap.str.data(), static_cast<size_t>(r.cap.size));
  const forms::RuleNotes notes = forms::rule_notes(r.rules);
  std::string prefix = notes.prefix.data(), suffix = notes.suffix.data();
  if (!prefix.empty()) prefix.pop_back();   // "(un)_"
  if (!suffix.empty()) suffix.erase(0, 1);  // "_(3sg)"
  h.note = prefix.empty() || suffix.empty() ? prefix + suffix : prefix + " " + suffix;
  h.dict = r.cfg.dic_names[static_cast<size_t>(r.dic.Dic - 1)].data();
  h.key = "Dic_" + std::to_string(s.original[static_cast<size_t>(r.dic.Dic)]);
  if (r.dic.Part != 0) h.part = r.dic.str_op.data();
  h.meaning = meaning_of(r.dic.str_m);
  h.words = words_of(r);
  s.hits->push_back(std::move(h));
}

// The Select=2 menu's words.
std::vector<std::string> choices_of(Output& out) {
  const int count = split_into_words(out);
  std::vector<std::string> words;
  for (int k = 0; k < count; ++k) words.push_back(out.str_tword[static_cast<size_t>(k)].data());
  return words;
}

// The line as the editor hands it over, the cursor at column; false when
// the cursor stands past what the line buffer holds.
bool capture_in_line(Capture& cap, const std::string& sjis_line, unsigned column) {
  cap = Capture{};
  const size_t n = platform::text::fit_chars(sjis_line.data(), sjis_line.size(), cap.cursor_line.size() - 1);
  std::memcpy(cap.cursor_line.data(), sjis_line.data(), n);
  if (n < sjis_line.size() && column > n) return false;
  take_word_at(cap, column);
  return true;
}

// A fresh search: the rule table stays, the state of the last one goes.
void reset_search(Run& r) {
  close_files(r);
  r.rules.Sufno = r.rules.oldSufno = r.rules.cnv = 0;
  r.rules.OrgAtr = kOrgAtrNoRule;
  r.rules.conj.depth = 0;
  r.rules.oldstr2.fill('\0');
  r.rules.oldsize2 = 0;
  clear_display(r.out);
  r.dic.AddMod = 0;
}

}  // namespace

bool start_searches(Run& r, Assembly assembly) {
  try {
    r.cfg.Mode = read_settings(r.cfg, r.cfg.Mode);
  } catch (const RunEnd&) {
    close_files(r);
    return false;
  }
  if (assembly == Assembly::kAsWritten) {
    r.cfg.str_sel.fill('\0');  // the whole translation, as without a choice
    derive_settings(r.cfg);
  } else {
    derive_settings(r.cfg);
    r.cfg.str_cmt[0] = '0';  // as the Select=2 menu has it: comments dropped
  }
  return true;
}

int dictionary_number(const Settings& cfg, const char* name) {
  int n = 0;
  if (name[0] >= '1' && name[0] <= '7' && name[1] == '\0') {
    n = name[0] - '0';
  } else {
    for (int k = 0; k < kDictionaries && n == 0; ++k)
      if (cfg.dic_names[static_cast<size_t>(k)][0] != '\0' &&
          std::strcmp(cfg.dic_names[static_cast<size_t>(k)].data(), name) == 0)
        n = k + 1;
  }
  return n != 0 && cfg.dic_names[static_cast<size_t>(n - 1)][0] != '\0' ? n : 0;
}

void restrict_chain(Settings& cfg, Searches& s, const std::vector<int>& picked) {
  const Settings all = cfg;
  for (auto& d : cfg.dic_names) d.fill('\0');
  for (auto& p : cfg.StrPart) p.fill('\0');
  s.restricted = true;
  int english = 1, japanese = 5;
  for (int n : picked) {
    int& slot = n <= 4 ? english : japanese;
    if (slot > (n <= 4 ? 4 : 7)) continue;
    cfg.dic_names[static_cast<size_t>(slot - 1)] = all.dic_names[static_cast<size_t>(n - 1)];
    if (n <= 4) cfg.StrPart[static_cast<size_t>(slot - 1)] = all.StrPart[static_cast<size_t>(n - 1)];
    s.original[static_cast<size_t>(slot++)] = n;
  }
}

WordResult search_one_word(Run& r, Searches& s, const std::string& sjis_word, TakeMessage take_message) {
  return search_in_line(r, s, sjis_word, 0, take_message);
}

WordResult search_in_line(Run& r, Searches& s, const std::string& sjis_line, unsigned column,
                          TakeMessage take_message) {
  WordResult w;
  reset_search(r);
  if (!capture_in_line(r.cap, sjis_line, column)) return w;
  s.hits = &w.hits;
  r.on_hit = record_hit;
  r.on_hit_context = &s;
  const int first = first_of_chain(r.cap.CharAtr);
  w.japanese = first != 1;
  take_message();
  try {
    // A word whose chain restrict_chain left empty is in no dictionary;
    // one whose chain the settings leave empty cannot be looked up at all.
    const bool chain_set = r.cfg.dic_names[static_cast<size_t>(first - 1)][0] != '\0';
    if (r.cap.size > 0 && !chain_set && !s.restricted)
      w.error = std::string("no ") + (first == 1 ? "English" : "Japanese") + " dictionary: Dic_" +
                std::to_string(first) + " is not set in " + r.cfg.cfg_name.data() + " (mirka --check-config shows why)";
    w.outside_chain = r.cap.size > 0 && !chain_set && s.restricted;
    if (r.cap.size > 0 && chain_set) {
      if (r.cap.CharAtr != kCharAtrDoubleByte && !s.rules_read) {
        read_rules(r.cfg, r.rules);
        s.rules_read = true;
      }
      if (r.cap.CharAtr == kCharAtrDoubleByte && !s.conjugations_read) {
        read_conjugations(r.cfg, r.rules);
        s.conjugations_read = true;
      }
      w.found = search_word(r);
    }
    if (w.found) {
      w.text = text_of(r.out.str_disp.data(), r.out.str_disp.size());
      w.choices = choices_of(r.out);
    }
  } catch (const RunEnd&) {
    w.found = false;
    w.hits.clear();
    w.error = take_message();
    if (w.error.empty()) w.error = "the search ended";
  }
  w.begin = static_cast<int>(r.cap.csrX) - r.cap.pw;
  w.size = static_cast<int>(strnlen(r.cap.oldstr.data(), r.cap.oldstr.size()));
  dict::put_back(r.dic, r.kept);
  close_files(r);
  r.on_hit = nullptr;
  r.on_hit_context = nullptr;
  s.hits = nullptr;
  return w;
}

}  // namespace addin
