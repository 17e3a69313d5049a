// Each word is set up as the editor's line with the cursor on its first
// character, so the capture, the phrases and runs of Longest, the case
// step and the rules treat it exactly as in a run. The chain reports each
// hit before it is assembled; what the Select=2 menu would offer comes
// from the assembled text with comments dropped, as that menu has it.
#include "addin/lookup_command.h"

#include <cstring>
#include <string>
#include <vector>

#include "addin/capture.h"
#include "addin/chain.h"
#include "addin/config.h"
#include "addin/dict/open_dictionary.h"
#include "addin/forms/assemble_meaning.h"
#include "addin/forms/tword.h"
#include "addin/main_flow.h"
#include "addin/selection.h"
#include "addin/state/run_end.h"
#include "platform/terminal/display_codec.h"
#include "platform/text/sjis.h"

namespace addin {

const char kLookupUsage[] = "mirka lookup [--json] [--dict N]... [--] WORD...";

namespace {

constexpr int kDictionaries = 7;

struct Hit {
  std::string form, note, dict, key, part, meaning;  // Shift-JIS
  std::vector<std::string> words;
};

struct WordResult {
  std::string word;  // the argument as given
  bool found = false;
  std::vector<Hit> hits;
  std::vector<std::string> choices;
  std::string error;  // the message that ended its search (Shift-JIS)
};

struct Lookup {
  bool json = false;
  std::vector<const char*> dict_args;
  std::vector<const char*> words;
  // The dictionary number each slot of the chain stands for: the slots
  // are renumbered when --dict picks dictionaries.
  int original[kDictionaries + 1] = {0, 1, 2, 3, 4, 5, 6, 7};
  std::vector<Hit>* hits = nullptr;
};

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
  Lookup& l = *static_cast<Lookup*>(context);
  Hit h;
  h.form = std::string(r.cap.str.data(), static_cast<size_t>(r.cap.size));
  const forms::RuleNotes notes = forms::rule_notes(r.rules);
  std::string prefix = notes.prefix.data(), suffix = notes.suffix.data();
  if (!prefix.empty()) prefix.pop_back();   // "(un)_"
  if (!suffix.empty()) suffix.erase(0, 1);  // "_(3sg)"
  h.note = prefix.empty() || suffix.empty() ? prefix + suffix : prefix + " " + suffix;
  h.dict = r.cfg.dic_names[static_cast<size_t>(r.dic.Dic - 1)].data();
  h.key = "Dic_" + std::to_string(l.original[r.dic.Dic]);
  if (r.dic.Part != 0) h.part = r.dic.str_op.data();
  h.meaning = meaning_of(r.dic.str_m);
  h.words = words_of(r);
  l.hits->push_back(std::move(h));
}

// The Select=2 menu's words.
std::vector<std::string> choices_of(Output& out) {
  const int count = split_into_words(out);
  std::vector<std::string> words;
  for (int k = 0; k < count; ++k) words.push_back(out.str_tword[static_cast<size_t>(k)].data());
  return words;
}

// --dict N: a number 1 to 7, or a base name that Dic_1 .. Dic_7 holds.
int dictionary_number(const Settings& cfg, const char* arg) {
  if (arg[0] >= '1' && arg[0] <= '7' && arg[1] == '\0') return arg[0] - '0';
  for (int k = 0; k < kDictionaries; ++k)
    if (cfg.dic_names[static_cast<size_t>(k)][0] != '\0' &&
        std::strcmp(cfg.dic_names[static_cast<size_t>(k)].data(), arg) == 0)
      return k + 1;
  return 0;
}

// Only the dictionaries picked, in the order given: each chain's slots are
// filled from its first, with the part digits going along.
void restrict_chain(Settings& cfg, Lookup& l, const std::vector<int>& picked) {
  const Settings all = cfg;
  for (auto& d : cfg.dic_names) d.fill('\0');
  for (auto& p : cfg.StrPart) p.fill('\0');
  int english = 1, japanese = 5;
  for (int n : picked) {
    int& slot = n <= 4 ? english : japanese;
    if (slot > (n <= 4 ? 4 : 7)) continue;
    cfg.dic_names[static_cast<size_t>(slot - 1)] = all.dic_names[static_cast<size_t>(n - 1)];
    if (n <= 4) cfg.StrPart[static_cast<size_t>(slot - 1)] = all.StrPart[static_cast<size_t>(n - 1)];
    l.original[slot++] = n;
  }
}

// The word as the editor's line, the cursor on its first byte.
void capture_argument(Capture& cap, const std::string& sjis_word) {
  cap = Capture{};
  const size_t n = platform::text::fit_chars(sjis_word.data(), sjis_word.size(), cap.cursor_line.size() - 1);
  std::memcpy(cap.cursor_line.data(), sjis_word.data(), n);
  cut_word(cap, cap.cursor_line, 0);
  cap.oldstr = cap.str;
  cap.oldsize = cap.size;
  cap.oldCharAtr = cap.CharAtr;
}

// A fresh search: the rule table stays, the state of the last one goes.
void reset_search(Run& r) {
  close_files(r);
  r.rules.Sufno = r.rules.OrgAtr = r.rules.oldSufno = r.rules.cnv = 0;
  r.rules.oldstr2.fill('\0');
  r.rules.oldsize2 = 0;
  clear_display(r.out);
  r.dic.AddMod = 0;
}

bool valid_utf8(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// A JSON string of UTF-8 text.
std::string json_string(const std::string& utf8) {
  std::string s = "\"";
  for (const char ch : utf8) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      s += '\\';
      s += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      s += esc;
    } else {
      s += ch;
    }
  }
  return s + "\"";
}

struct Writer {
  std::FILE* out;
  std::FILE* err;
  const platform::terminal::DisplayCodec& shown;  // the locale's
  const platform::terminal::DisplayCodec& utf8;

  void json(const WordResult& w) const {
    auto u = [this](const std::string& sjis) { return json_string(utf8.to_display(sjis)); };
    auto list = [&](const std::vector<std::string>& items) {
      std::string s = "[";
      for (size_t k = 0; k < items.size(); ++k) s += (k ? ", " : "") + u(items[k]);
      return s + "]";
    };
    const bool plain = !shown.passthrough() && valid_utf8(w.word);
    std::string s = "{\"word\": " + (plain ? json_string(w.word) : u(shown.to_sjis(w.word)));
    s += std::string(", \"found\": ") + (w.found ? "true" : "false") + ", \"hits\": [";
    for (size_t k = 0; k < w.hits.size(); ++k) {
      const Hit& h = w.hits[k];
      s += (k ? ", " : "") + std::string("{\"form\": ") + u(h.form) + ", \"note\": " + u(h.note) +
           ", \"dict\": " + u(h.dict) + ", \"key\": " + u(h.key) + ", \"part\": " + u(h.part) +
           ", \"words\": " + list(h.words) + ", \"meaning\": " + u(h.meaning) + "}";
    }
    s += "], \"choices\": " + list(w.choices);
    if (!w.error.empty()) s += ", \"error\": " + u(w.error);
    std::fprintf(out, "%s}\n", s.c_str());
  }

  void text(const WordResult& w, const std::string& sjis_word) const {
    const std::string word = shown.to_display(sjis_word);
    for (const Hit& h : w.hits) {
      std::string line = word;
      for (const std::string* f : {&h.form, &h.note, &h.dict, &h.part}) line.append("\t").append(shown.to_display(*f));
      for (const std::string& t : h.words) line.append("\t").append(shown.to_display(t));
      std::fprintf(out, "%s\n", line.c_str());
    }
    if (!w.error.empty())
      std::fprintf(err, "mirka: %s: %s\n", word.c_str(), shown.to_display(w.error).c_str());
    else if (!w.found)
      std::fprintf(err, "mirka: %s: not found\n", word.c_str());
  }
};

int usage_error(std::FILE* err, const std::string& why) {
  std::fprintf(err, "mirka: %s\nUsage: %s (see mirka --help)\n", why.c_str(), kLookupUsage);
  return 2;
}

}  // namespace

int lookup_command(Run& r, int argc, const char* const* argv, std::FILE* out, std::FILE* err, const LookupHost& host) {
  Lookup l;
  bool ended = false;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (ended || a[0] != '-' || a[1] == '\0') {
      l.words.push_back(a);
    } else if (std::strcmp(a, "--") == 0) {
      ended = true;
    } else if (std::strcmp(a, "--help") == 0) {
      std::fprintf(out, "Usage: %s\n(see mirka --help)\n", kLookupUsage);
      return 0;
    } else if (std::strcmp(a, "--json") == 0) {
      l.json = true;
    } else if (std::strcmp(a, "--dict") == 0) {
      if (i + 1 == argc) return usage_error(err, "--dict needs a dictionary: a number from 1 to 7 or a base name");
      l.dict_args.push_back(argv[++i]);
    } else {
      return usage_error(err, std::string("unknown option '") + a + "' (put -- before a word that begins with -)");
    }
  }
  if (l.words.empty()) return usage_error(err, "no WORD to look up");

  const platform::terminal::DisplayCodec shown;
  const platform::terminal::DisplayCodec utf8("UTF-8");
  const Writer writer{out, err, shown, utf8};
  auto failed = [&](const char* what) {
    host.clear_progress();
    std::fprintf(err, "mirka: %s\n", shown.to_display(what).c_str());
    return 2;
  };

  host.take_message();
  try {
    r.cfg.Mode = read_settings(r.cfg, r.cfg.Mode);
  } catch (const RunEnd&) {
    close_files(r);
    return failed(host.take_message().c_str());
  }
  derive_settings(r.cfg);
  r.cfg.str_cmt[0] = '0';  // as the Select=2 menu has it: comments dropped
  if (!l.dict_args.empty()) {
    std::vector<int> picked;
    for (const char* d : l.dict_args) {
      const int n = dictionary_number(r.cfg, d);
      if (n == 0 || r.cfg.dic_names[static_cast<size_t>(n - 1)][0] == '\0')
        return failed((std::string("--dict ") + d + ": no such dictionary in " + r.cfg.cfg_name.data()).c_str());
      picked.push_back(n);
    }
    restrict_chain(r.cfg, l, picked);
  }

  bool rules_read = false;
  int status = 0;
  for (const char* arg : l.words) {
    WordResult w;
    w.word = arg;
    const std::string sjis_word = shown.to_sjis(arg);
    l.hits = &w.hits;
    r.on_hit = record_hit;
    r.on_hit_context = &l;
    reset_search(r);
    capture_argument(r.cap, sjis_word);
    const int first = first_of_chain(r.cap.CharAtr);
    host.take_message();
    try {
      // A word whose chain --dict left empty is in no dictionary; one whose
      // chain the settings leave empty cannot be looked up at all.
      const bool chain_set = r.cfg.dic_names[static_cast<size_t>(first - 1)][0] != '\0';
      if (r.cap.size > 0 && !chain_set && l.dict_args.empty())
        w.error = std::string("no ") + (first == 1 ? "English" : "Japanese") + " dictionary: Dic_" +
                  std::to_string(first) + " is not set in " + r.cfg.cfg_name.data() +
                  " (mirka --check-config shows why)";
      if (r.cap.size > 0 && chain_set) {
        if (r.cap.CharAtr != kCharAtrDoubleByte && !rules_read) {
          read_rules(r.cfg, r.rules);
          rules_read = true;
        }
        w.found = search_word(r);
      }
      if (w.found) w.choices = choices_of(r.out);
    } catch (const RunEnd&) {
      w.found = false;
      w.hits.clear();
      w.error = host.take_message();
      if (w.error.empty()) w.error = "the search ended";
    }
    close_files(r);
    r.on_hit = nullptr;
    host.clear_progress();
    if (l.json) {
      writer.json(w);
      if (!w.error.empty())
        std::fprintf(err, "mirka: %s: %s\n", shown.to_display(sjis_word).c_str(), shown.to_display(w.error).c_str());
    } else {
      writer.text(w, sjis_word);
    }
    std::fflush(out);
    std::fflush(err);
    if (!w.error.empty())
      status = 2;
    else if (!w.found && status == 0)
      status = 1;
  }
  return status;
}

}  // namespace addin
