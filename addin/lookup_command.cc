// mirka lookup's front: the arguments, the words in and out of the
// terminal's character set, and the hits as text or JSON.
#include "addin/lookup_command.h"

#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>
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
  std::vector<const char*> words;  // nullptr: the words of standard input, one a line
};

// The words that a restricted chain cannot hold say which chain they need.
std::string outside_chain_reason(const WordResult& w) {
  return w.japanese ? "a Japanese word, and --dict chose only English dictionaries (Dic_1 to Dic_4)"
                    : "an English word, and --dict chose only Japanese dictionaries (Dic_5 to Dic_7)";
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

using Json = nlohmann::ordered_json;

// One line, with a blank after each ',' and ':' as the output always had;
// text that is not UTF-8 comes out as U+FFFD rather than as broken JSON.
std::string dump_spaced(const Json& j) {
  std::string s;
  if (j.is_object()) {
    s = "{";
    for (auto it = j.begin(); it != j.end(); ++it)
      s += (it == j.begin() ? "" : ", ") + Json(it.key()).dump() + ": " + dump_spaced(it.value());
    return s + "}";
  }
  if (j.is_array()) {
    s = "[";
    for (size_t k = 0; k < j.size(); ++k) s += (k ? ", " : "") + dump_spaced(j[k]);
    return s + "]";
  }
  s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  // DEL, the plugins' stand-in, stays escaped: a raw one is no text.
  for (size_t at = s.find('\x7f'); at != std::string::npos; at = s.find('\x7f', at)) s.replace(at, 1, "\\u007f");
  return s;
}

struct Writer {
  std::FILE* out;
  std::FILE* err;
  const platform::text::DisplayCodec& shown;  // the locale's
  const platform::text::DisplayCodec& utf8;

  void json(const std::string& arg, const WordResult& w) const {
    auto u = [this](const std::string& sjis) { return utf8.to_display(sjis); };
    auto list = [&](const std::vector<std::string>& items) {
      Json a = Json::array();
      for (const std::string& t : items) a.push_back(u(t));
      return a;
    };
    const bool plain = !shown.passthrough() && valid_utf8(arg);
    Json o;
    o["word"] = plain ? arg : u(shown.to_sjis(arg));
    o["found"] = w.found;
    o["hits"] = Json::array();
    for (const Hit& h : w.hits)
      o["hits"].push_back({{"form", u(h.form)},
                           {"note", u(h.note)},
                           {"dict", u(h.dict)},
                           {"key", u(h.key)},
                           {"part", u(h.part)},
                           {"words", list(h.words)},
                           {"meaning", u(h.meaning)}});
    o["choices"] = list(w.choices);
    if (!w.error.empty()) o["error"] = u(w.error);
    if (w.error.empty() && w.outside_chain) o["error"] = outside_chain_reason(w);
    std::fprintf(out, "%s\n", dump_spaced(o).c_str());
  }

  // Why a word got no answer, on standard error.
  void complaint(const std::string& word, const std::string& why) const {
    std::fprintf(err, "mirka: %s: %s\n", word.c_str(), why.c_str());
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
      complaint(word, shown.to_display(w.error));
    else if (w.outside_chain)
      complaint(word, outside_chain_reason(w));
    else if (!w.found)
      complaint(word, "not found");
  }
};

int usage_error(std::FILE* err, const std::string& why) {
  std::fprintf(err, "mirka: %s\nUsage: %s (see mirka --help)\n", why.c_str(), kLookupUsage);
  return 2;
}

}  // namespace

int lookup_command(Run& r, int argc, const char* const* argv, std::FILE* in, std::FILE* out, std::FILE* err,
                   const LookupHost& host) {
  Lookup l;
  bool ended = false;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    if (ended || a[0] != '-') {
      l.words.push_back(a);
    } else if (a[1] == '\0') {
      l.words.push_back(nullptr);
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
  if (l.words.empty()) return usage_error(err, "no WORD to look up (- reads them from standard input, one a line)");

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

  // Many words, or a script talking to one lookup: each dictionary is
  // opened once, and again only when its files change.
  KeptDictionaries kept;
  r.kept = &kept;
  int status = 0;
  auto look_up = [&](const char* arg) {
    const std::string sjis_word = shown.to_sjis(arg);
    WordResult w = search_one_word(r, searches, sjis_word, host.take_message);
    host.clear_progress();
    if (l.json) {
      writer.json(arg, w);
      if (!w.error.empty()) writer.complaint(shown.to_display(sjis_word), shown.to_display(w.error));
    } else {
      writer.text(w, sjis_word);
    }
    std::fflush(out);
    std::fflush(err);
    if (!w.error.empty() || w.outside_chain)
      status = 2;
    else if (!w.found && status == 0)
      status = 1;
  };
  for (const char* arg : l.words) {
    if (arg) {
      look_up(arg);
      continue;
    }
    // One word a line, answered before the next is read, so that a script
    // can talk to one lookup; an empty line is no word.
    char* line = nullptr;
    size_t room = 0;
    for (ssize_t n; (n = getline(&line, &room, in)) >= 0;) {
      std::string word(line, static_cast<size_t>(n));
      while (!word.empty() && (word.back() == '\n' || word.back() == '\r')) word.pop_back();
      if (!word.empty()) look_up(word.c_str());
    }
    std::free(line);
  }
  return status;
}

}  // namespace addin
