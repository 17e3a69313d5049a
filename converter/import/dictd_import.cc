// dictd databases: NAME.index holds "headword<TAB>offset<TAB>length" a line,
// offset and length in dictd's base 64 (A-Z a-z 0-9 + /, most significant
// digit first), into NAME.dict or its dictzip form NAME.dict.dz. Entries
// whose headword begins with "00database" or "00-database" describe the
// database. A FreeDict entry reads
//   headword /pronunciation/ <n>
//   1. translation, translation
//   note on the sense
//   2. translation ...
// and only the translations become meaning items.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "converter/import/formats.h"
#include "converter/import/meaning_text.h"
#include "converter/import/source_file.h"

namespace importer {

namespace {

// Value of a base-64 number; false for a digit outside the alphabet or a
// value past 2^48.
bool b64_value(std::string_view s, std::uint64_t& v) {
  v = 0;
  if (s.empty() || s.size() > 8) return false;
  for (char c : s) {
    int d;
    if (c >= 'A' && c <= 'Z')
      d = c - 'A';
    else if (c >= 'a' && c <= 'z')
      d = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      d = c - '0' + 52;
    else if (c == '+')
      d = 62;
    else if (c == '/')
      d = 63;
    else
      return false;
    v = v * 64 + static_cast<std::uint64_t>(d);
  }
  return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool starts_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (lower(s[i]) != lower(prefix[i])) return false;
  return true;
}

// Part bits of the last <...> group of a headword line: <n>, <v>, <adj>,
// <adv>, <pn>, also several ("<n, v>").
unsigned char header_parts(std::string_view header) {
  const std::size_t open = header.rfind('<');
  const std::size_t close = header.rfind('>');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return 0;
  std::string_view tags = header.substr(open + 1, close - open - 1);
  unsigned char parts = 0;
  while (!tags.empty()) {
    const std::size_t cut = tags.find_first_of(", ");
    const std::string_view t = tags.substr(0, cut);
    if (t == "n" || t == "pn")
      parts |= kNoun;
    else if (t == "v" || t == "vt" || t == "vi")
      parts |= kVerb;
    else if (t == "adj")
      parts |= kAdjective;
    else if (t == "adv")
      parts |= kAdverb;
    if (cut == std::string_view::npos) break;
    tags.remove_prefix(cut + 1);
  }
  return parts;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Length of a sense number "12." at the start of s (0 when none).
std::size_t sense_number(std::string_view s) {
  std::size_t d = 0;
  while (d < s.size() && d < 3 && s[d] >= '0' && s[d] <= '9') ++d;
  return d > 0 && d < s.size() && s[d] == '.' && (d + 1 == s.size() || s[d + 1] == ' ') ? d + 1 : 0;
}

// A translation's parenthesised reading, "失った (うしなった, ushinatta)", is
// a pronunciation, and its comma would cut the item in two halves; so is
// a note of sense numbers, "(1,2)". Groups with a comma go.
std::string_view without_comma_groups(std::string_view l) {
  if (l.find('(') == std::string_view::npos) return l;
  static std::string out;
  out.clear();
  std::size_t from = 0;
  for (;;) {
    const std::size_t open = l.find('(', from);
    const std::size_t close = open == std::string_view::npos ? open : l.find(')', open);
    if (close == std::string_view::npos) break;
    const std::string_view group = l.substr(open, close + 1 - open);
    if (group.find(',') == std::string_view::npos) {
      out.append(l.substr(from, close + 1 - from));
    } else {
      std::string_view before = l.substr(from, open - from);
      while (!before.empty() && before.back() == ' ') before.remove_suffix(1);
      out.append(before);
    }
    from = close + 1;
  }
  out.append(l.substr(from));
  return out;
}

// The translations of a FreeDict body: the first line of each numbered
// sense (or the first line, when the senses are not numbered), each item
// with its sense number in senses; in_field marks the items of senses whose
// definition is of the field.
void body_items(std::string_view body, std::string_view field, std::vector<std::string>& items,
                std::vector<unsigned char>& senses, std::vector<unsigned char>& in_field) {
  bool take = true;  // the next line with text is a translation
  unsigned char sense = 0;
  while (!body.empty()) {
    const std::size_t lf = body.find('\n');
    std::string_view l = trim(body.substr(0, lf));
    body.remove_prefix(lf == std::string_view::npos ? body.size() : lf + 1);
    const std::size_t num = sense_number(l);
    if (num) {
      l = trim(l.substr(num));
      take = !l.empty();  // " 3." alone numbers a further note of the same sense
      if (!take) continue;
    }
    // The definition under a translation names its field: "(computing) ...".
    if (!take && !field.empty() && l.size() > field.size() && l[0] == '(' && l.substr(1, field.size()) == field) {
      in_field.resize(items.size(), 0);
      for (std::size_t k = 0; k < items.size(); ++k)
        if (senses[k] + 1 == sense) in_field[k] = 1;
    }
    if (l.empty() || !take) continue;
    // "走る 2.": the number of the next note ends up behind the translation.
    const std::size_t sp = l.rfind(' ');
    if (sp != std::string_view::npos && sense_number(l.substr(sp + 1)) == l.size() - sp - 1) l = trim(l.substr(0, sp));
    split_meaning(without_comma_groups(l), MeaningForm::kPlain, items);
    senses.resize(items.size(), sense);
    if (sense < 255) ++sense;
    take = false;
  }
}

}  // namespace

namespace {

// One line of the index.
struct IndexLine {
  bool in_format = false;
  std::string_view word;
  std::uint64_t off = 0, len = 0;
};

// Takes the next line off the front of index: false at its end.
bool next_line(std::string_view& index, std::string_view& line, IndexLine& l) {
  if (index.empty()) return false;
  const std::size_t lf = index.find('\n');
  line = index.substr(0, lf);
  index.remove_prefix(lf == std::string_view::npos ? index.size() : lf + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  l = IndexLine();
  const std::size_t t1 = line.find('\t');
  const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('\t', t1 + 1);
  if (t2 == std::string_view::npos || !b64_value(line.substr(t1 + 1, t2 - t1 - 1), l.off) ||
      !b64_value(line.substr(t2 + 1, line.find('\t', t2 + 1) - t2 - 1), l.len))
    return true;
  l.word = line.substr(0, t1);
  l.in_format = true;
  return true;
}

bool describes_database(std::string_view word) {
  return word.substr(0, 10) == "00database" || word.substr(0, 11) == "00-database";
}

// What of the data the index's entries read.
std::vector<Stretch> wanted_data(std::string_view index) {
  std::vector<Stretch> wanted;
  std::string_view line;
  IndexLine l;
  while (next_line(index, line, l))
    if (l.in_format && !describes_database(l.word) && l.len <= kMaxRecordSource)
      wanted.push_back({l.off, std::min<std::uint64_t>(l.len, kMaxMeaningSource)});
  return wanted;
}

void parse_index(ImportRun& run, std::string_view index, const DataFile& dict) {
  Entry e;
  std::size_t line_no = 0;
  std::string_view line;
  IndexLine l;
  while (next_line(index, line, l)) {
    ++line_no;
    if (line.empty()) continue;
    const Where where{run.source.name, line_no};
    if (!l.in_format) {
      ++run.report.records;
      run.report.note(Note::kBadRecord, where, line);
      continue;
    }
    const std::string_view word = l.word;
    if (describes_database(word)) continue;
    if (l.off > dict.size || l.len > dict.size - l.off) {
      ++run.report.records;
      run.report.note(Note::kOutOfRange, where, word);
      continue;
    }
    if (l.len > kMaxRecordSource) {
      ++run.report.records;
      run.report.note(Note::kTooLarge, where, word);
      continue;
    }
    std::string_view text = data_bytes(dict, l.off, std::min<std::uint64_t>(l.len, kMaxMeaningSource));
    if (l.len > kMaxMeaningSource) {
      // Up to its last whole line.
      run.report.note(Note::kLongMeaning, where, word);
      text = text.substr(0, text.rfind('\n') + 1);
    }
    e.clear();
    e.line = line_no;
    const std::size_t lf1 = text.find('\n');
    const std::string_view header = trim(text.substr(0, lf1));
    // The entry's own headword line keeps the letter case and the
    // punctuation that the index may have dropped.
    std::string_view head;
    if (starts_nocase(header, word) &&
        (header.size() == word.size() || header[word.size()] == ' ' || header[word.size()] == '\t')) {
      head = header.substr(0, word.size());
    } else {
      const std::size_t cut = std::min(header.find(" /"), header.find(" <"));
      if (cut != std::string_view::npos) head = trim(header.substr(0, cut));
    }
    if (!head.empty()) {
      e.heads.emplace_back(head);
      e.parts = header_parts(header.substr(head.size()));
      body_items(lf1 == std::string_view::npos ? std::string_view() : text.substr(lf1 + 1), run.source.field, e.items,
                 e.item_sense, e.item_field);
      e.item_parts.assign(e.items.size(), e.parts);
    } else {
      e.heads.emplace_back(word);
      split_meaning(text, MeaningForm::kPlain, e.items);
    }
    add_entry(run, e);
  }
}

}  // namespace

void parse_dictd(ImportRun& run, std::string_view index, std::string_view dict) {
  DataFile data;
  data_in_memory(dict, data);
  parse_index(run, index, data);
}

bool import_dictd(ImportRun& run, const std::string& path, std::string& error) {
  std::string base = path;
  if (base.size() > 6 && base.compare(base.size() - 6, 6, ".index") == 0) base.resize(base.size() - 6);
  const std::string index_path = file_exists(base + ".index") ? base + ".index" : path;
  std::string dict_path = base + ".dict.dz";
  if (!file_exists(dict_path)) dict_path = base + ".dict";
  SourceBytes index;
  DataFile dict;
  if (!read_whole(index_path, index, error) || !read_data(dict_path, wanted_data(index.view()), dict, error))
    return false;
  parse_index(run, index.view(), dict);
  return true;
}

}  // namespace importer
