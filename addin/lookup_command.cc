// mirka lookup's front: the arguments, the words in and out of the
// terminal's character set, and the hits as text or JSON.
#include "addin/lookup_command.h"

#include <cstring>
#include <string>
#include <vector>

#include "addin/word_search.h"
#include "platform/text/display_codec.h"

namespace addin {

const char kLookupUsage[] = "mirka lookup [--json] [--dict N]... [--] WORD...";

namespace {

struct Lookup {
  bool json = false;
  std::vector<const char*> dict_args;
  std::vector<const char*> words;
};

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
  const platform::text::DisplayCodec& shown;  // the locale's
  const platform::text::DisplayCodec& utf8;

  void json(const std::string& arg, const WordResult& w) const {
    auto u = [this](const std::string& sjis) { return json_string(utf8.to_display(sjis)); };
    auto list = [&](const std::vector<std::string>& items) {
      std::string s = "[";
      for (size_t k = 0; k < items.size(); ++k) s += (k ? ", " : "") + u(items[k]);
      return s + "]";
    };
    const bool plain = !shown.passthrough() && valid_utf8(arg);
    std::string s = "{\"word\": " + (plain ? json_string(arg) : u(shown.to_sjis(arg)));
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

  const platform::text::DisplayCodec shown;
  const platform::text::DisplayCodec utf8("UTF-8");
  const Writer writer{out, err, shown, utf8};
  auto failed = [&](const char* what) {
    host.clear_progress();
    std::fprintf(err, "mirka: %s\n", shown.to_display(what).c_str());
    return 2;
  };

  host.take_message();
  if (!start_searches(r)) return failed(host.take_message().c_str());
  Searches searches;
  if (!l.dict_args.empty()) {
    std::vector<int> picked;
    for (const char* d : l.dict_args) {
      const int n = dictionary_number(r.cfg, d);
      if (n == 0)
        return failed((std::string("--dict ") + d + ": no such dictionary in " + r.cfg.cfg_name.data()).c_str());
      picked.push_back(n);
    }
    restrict_chain(r.cfg, searches, picked);
  }

  int status = 0;
  for (const char* arg : l.words) {
    const std::string sjis_word = shown.to_sjis(arg);
    const WordResult w = search_one_word(r, searches, sjis_word, host.take_message);
    host.clear_progress();
    if (l.json) {
      writer.json(arg, w);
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
