// EDICT and EDICT2: one entry a line,
//   KANJI[;KANJI...] [READING[;READING...]] /(pos) gloss/gloss/.../
// or READING /.../ for a word written in kana alone; "(P)" as a gloss marks
// a common word, "EntL..." is EDICT2's entry number. EUC-JP or UTF-8.
#include <cstring>

#include "converter/import/formats.h"
#include "converter/import/part_marks.h"
#include "converter/import/sjis_text.h"
#include "converter/import/source_file.h"

namespace importer {

namespace {

// Part bits of one tag of a gloss: "n", "v5r", "adj-i", "adv" ...
unsigned char tag_parts(std::string_view t) {
  if (t == "n" || t.substr(0, 2) == "n-" || t == "pn") return t == "n-adv" ? kNoun | kAdverb : kNoun;
  if (t.substr(0, 3) == "adj") return kAdjective;
  if (t.substr(0, 3) == "adv") return kAdverb;
  if (t.size() >= 2 && t[0] == 'v' && t[1] >= '0' && t[1] <= '9') return kVerb;
  static constexpr const char* kVerbs[] = {"vs", "vs-i", "vs-s", "vs-c", "vk",      "vz",
                                           "vi", "vt",   "vn",   "vr",   "v-unspec"};
  for (const char* v : kVerbs)
    if (t == v) return kVerb;
  return 0;
}

// A parenthesised group of tags: short tokens of letters, digits and '-'
// between commas, such as "(n)", "(v5r,vi)", "(1)", "(uk)".
bool is_tag_group(std::string_view g) {
  if (g.empty()) return false;
  std::size_t len = 0;
  for (char c : g) {
    if (c == ',') {
      if (len == 0) return false;
      len = 0;
      continue;
    }
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok || ++len > 7) return false;
  }
  return len > 0;
}

bool all_digits(std::string_view t) {
  if (t.empty()) return false;
  for (const char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

// Whether a tag names how a word conjugates: v1, v5k, vk, vs, vs-i, adj-i ...
// (vi and vt say only whether a verb takes an object).
bool conjugates(std::string_view t) {
  return (tag_parts(t) == kVerb && t != "vi" && t != "vt") || t == "adj-i" || t == "adj-ix";
}

// A tag as a part mark, which holds 5 bytes: a longer one loses its
// hyphens, then is cut (adj-ix -> adjix, aux-adj -> auxad).
std::string mark_tag(std::string_view t) {
  std::string m(t);
  if (m.size() > kMaxPartTag) std::erase(m, '-');
  if (m.size() > kMaxPartTag) m.resize(kMaxPartTag);
  for (char& c : m)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return m;
}

// Removes the leading tag groups of a gloss; returns the part bits they name
// (0 when they name none). A sense number "(2)" sets new_sense. form gets
// the tag of its sense's part as a mark: the first tag of a conjugation,
// else the first of a part of speech; it is left as it was when none is.
// in_field is set by a tag that begins with field (when one is given).
unsigned char strip_tags(std::string_view& g, bool& new_sense, std::string& form, std::string_view field,
                         bool& in_field) {
  bool form_conjugates = false, form_set = false;
  unsigned char parts = 0;
  for (;;) {
    while (!g.empty() && g.front() == ' ') g.remove_prefix(1);
    if (g.empty() || (g.front() != '(' && g.front() != '{')) break;
    const char close_ch = g.front() == '(' ? ')' : '}';
    const std::size_t close = g.find(close_ch);
    if (close == std::string_view::npos || !is_tag_group(g.substr(1, close - 1))) break;
    std::string_view tags = g.substr(1, close - 1);
    while (!tags.empty()) {
      const std::size_t comma = tags.find(',');
      const std::string_view tag = tags.substr(0, comma);
      parts |= tag_parts(tag);
      new_sense = new_sense || all_digits(tag);
      in_field = in_field || (!field.empty() && tag.substr(0, field.size()) == field);
      if (!form_conjugates && (conjugates(tag) || (!form_set && tag_parts(tag)))) {
        form = mark_tag(tag);
        form_conjugates = conjugates(tag);
        form_set = true;
      }
      if (comma == std::string_view::npos) break;
      tags.remove_prefix(comma + 1);
    }
    g.remove_prefix(close + 1);
  }
  while (!g.empty() && g.back() == ' ') g.remove_suffix(1);
  return parts;
}

// "K1(iK);K2" -> K1, K2.
void split_heads(std::string_view s, std::vector<std::string>& out) {
  while (true) {
    const std::size_t semi = s.find(';');
    std::string_view h = s.substr(0, semi);
    const std::size_t paren = h.find('(');
    if (paren != std::string_view::npos && paren > 0) h = h.substr(0, paren);
    while (!h.empty() && h.back() == ' ') h.remove_suffix(1);
    out.emplace_back(h);
    if (semi == std::string_view::npos) break;
    s.remove_prefix(semi + 1);
  }
}

// A gloss as a short note beside an item: remarks and a leading "to "
// taken off; empty when longer than a glance takes in.
std::string short_gloss(std::string_view g) {
  std::string plain;
  int depth = 0;
  for (const char c : g) {
    if (c == '(')
      ++depth;
    else if (c == ')' && depth > 0)
      --depth;
    else if (depth == 0)
      plain += c;
  }
  std::string_view t(plain);
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.substr(0, 3) == "to ") t.remove_prefix(3);
  constexpr std::size_t kLongestNote = 16;
  if (t.empty() || t.size() > kLongestNote) return {};
  for (const char c : t)
    if (static_cast<unsigned char>(c) >= 0x80 || c == ',' || c == ';' || c == '|') return {};
  return std::string(t);
}

// Reversed, a gloss that is not the first of its sense makes the Japanese
// word an uncommon translation of it: the gloss before it goes beside the
// item, so that "dog" reads すべた (ugly woman) rather than a bare すべた.
void note_glosses(Entry& e) {
  e.item_notes.assign(e.items.size(), std::string());
  for (std::size_t k = 1; k < e.items.size(); ++k)
    if (e.item_sense[k] == e.item_sense[k - 1]) e.item_notes[k] = short_gloss(e.items[k - 1]);
}

}  // namespace

void parse_edict_line(ImportRun& run, std::string_view line, std::size_t line_no, Entry& e) {
  if (line.empty()) return;
  // The file's first line names the file: "　？？？ /EDICT, ..." .
  if (line_no == 1 && line.find("/EDICT") != std::string_view::npos) return;
  e.clear();
  e.line = line_no;
  const std::size_t slash = line.find(" /");
  if (slash == std::string_view::npos || slash == 0) {
    ++run.report.records;
    run.report.note(Note::kBadRecord, at_line(run.source.name, line_no), line);
    return;
  }
  std::string_view heads = line.substr(0, slash);
  const std::size_t open = heads.find(" [");
  if (open != std::string_view::npos) {
    std::string_view reading = heads.substr(open + 2);
    if (!reading.empty() && reading.back() == ']') reading.remove_suffix(1);
    split_heads(heads.substr(0, open), e.heads);
    split_heads(reading, e.heads);
  } else {
    split_heads(heads, e.heads);
  }
  std::string_view glosses = line.substr(slash + 2);
  if (glosses.size() > kMaxMeaningSource) {
    // Up to the last whole gloss.
    run.report.note(Note::kLongMeaning, at_line(run.source.name, line_no),
                    e.heads.empty() ? std::string_view() : std::string_view(e.heads.front()));
    glosses = glosses.substr(0, glosses.rfind('/', kMaxMeaningSource) + 1);
  }
  unsigned char parts = 0;
  unsigned char sense = 0;
  std::string form;
  bool any_conjugates = false;
  bool sense_field = false;
  while (!glosses.empty()) {
    const std::size_t end = glosses.find('/');
    std::string_view g = glosses.substr(0, end);
    glosses.remove_prefix(end == std::string_view::npos ? glosses.size() : end + 1);
    if (g == "(P)") {
      e.common = true;
      continue;
    }
    if (g.substr(0, 4) == "EntL") continue;
    // A sense without a part of speech of its own keeps the one before it.
    bool new_sense = false, in_field = false;
    const unsigned char p = strip_tags(g, new_sense, form, run.source.field, in_field);
    // A field tag holds for the rest of its sense.
    if (new_sense) sense_field = false;
    sense_field = sense_field || in_field;
    if (p) parts = p;
    if (new_sense && !e.items.empty() && sense < 255) ++sense;
    if (g.empty()) continue;
    e.items.emplace_back(g);
    e.item_parts.push_back(parts);
    e.item_sense.push_back(sense);
    e.item_forms.push_back(form);
    if (!run.source.field.empty()) e.item_field.push_back(sense_field ? 1 : 0);
    any_conjugates = any_conjugates || conjugates(form) || form == "adjix";
    e.parts |= parts;
  }
  // A Japanese headword's items carry their part as marks where a sense
  // conjugates, for the Japanese rules to check; other lines read as ever.
  if (run.source.reverse || !any_conjugates) e.item_forms.clear();
  if (run.source.reverse) note_glosses(e);
  // Japanese headwords take no part codes; the parts serve --reverse.
  if (!run.source.reverse) e.parts = 0;
  add_entry(run, e);
}

bool looks_utf8(std::string_view head, bool whole_file) {
  bool high = false;
  for (unsigned char c : head) high = high || c >= 0x80;
  return high && valid_utf8_prefix(head, !whole_file) == head.size();
}

bool import_edict(ImportRun& run, const std::string& path, std::string& error) {
  LineSource src;
  if (!src.open(path, error, kMaxRecordSource)) return false;
  const std::string_view head = src.head();
  const bool utf8 = looks_utf8(head.substr(0, 1 << 16), head.size() <= (1 << 16));
  Entry e;
  std::string text;
  std::string_view line;
  while (src.next(line)) {
    if (src.too_long()) {
      ++run.report.records;
      run.report.note(Note::kTooLarge, at_line(run.source.name, src.line_number()), line.substr(0, line.find(' ')));
      continue;
    }
    if (utf8) {
      parse_edict_line(run, line, src.line_number(), e);
    } else {
      text.clear();
      eucjp_to_utf8(line, text);
      parse_edict_line(run, text, src.line_number(), e);
    }
  }
  return !src.failed(error);
}

}  // namespace importer
