// StarDict dictionaries. NAME.ifo: "StarDict's dict ifo file", then
// key=value lines (wordcount, idxoffsetbits 32 or 64, sametypesequence ...).
// NAME.idx: entries of a NUL-terminated UTF-8 headword, a big-endian offset
// (4 bytes, or 8 with idxoffsetbits=64) and a 4-byte size into NAME.dict
// (or NAME.dict.dz). Data: with sametypesequence, its fields in that order,
// the last one running to the end; without, each field led by its type
// letter. A lower-case type is text ending in NUL, an upper-case one is led by
// its 4-byte size. Types m (plain text) and h (HTML) are read.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "converter/import/formats.h"
#include "converter/import/meaning_text.h"
#include "converter/import/source_file.h"

namespace importer {

namespace {

std::uint64_t be(std::string_view s, std::size_t at, std::size_t n) {
  std::uint64_t v = 0;
  for (std::size_t k = 0; k < n; ++k) v = v << 8 | static_cast<unsigned char>(s[at + k]);
  return v;
}

struct Ifo {
  bool offsets64 = false;
  std::size_t words = 0;  // wordcount, when it is a number
  std::string types;      // sametypesequence, or empty
};

bool parse_ifo(std::string_view ifo, Ifo& out, std::string& error) {
  static constexpr std::string_view kMagic = "StarDict's dict ifo file";
  if (ifo.substr(0, 3) == "\xEF\xBB\xBF") ifo.remove_prefix(3);
  if (ifo.substr(0, kMagic.size()) != kMagic) {
    error = "is not a StarDict .ifo file (its first line is not \"StarDict's dict ifo file\")";
    return false;
  }
  while (!ifo.empty()) {
    const std::size_t lf = ifo.find('\n');
    std::string_view l = ifo.substr(0, lf);
    ifo.remove_prefix(lf == std::string_view::npos ? ifo.size() : lf + 1);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    const std::size_t eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = l.substr(0, eq), value = l.substr(eq + 1);
    if (key == "idxoffsetbits") {
      if (value != "32" && value != "64") {
        error = "names idxoffsetbits=" + std::string(value.substr(0, 20)) + ", not 32 or 64";
        return false;
      }
      out.offsets64 = value == "64";
    } else if (key == "wordcount") {
      out.words = 0;
      for (const char c : value.substr(0, 9)) {
        if (c < '0' || c > '9') break;
        out.words = out.words * 10 + static_cast<std::size_t>(c - '0');
      }
    } else if (key == "sametypesequence") {
      out.types = value;
    }
  }
  return true;
}

// Part bits of a leading "n. ", "v. ", "adj. " ..., and its length.
std::size_t part_abbreviation(std::string_view item, unsigned char& parts) {
  struct Abbreviation {
    std::string_view text;
    unsigned char parts;
  };
  static constexpr Abbreviation kAbbreviations[] = {
      {"n.", kNoun},        {"v.", kVerb},      {"vt.", kVerb},    {"vi.", kVerb},
      {"adj.", kAdjective}, {"a.", kAdjective}, {"adv.", kAdverb}, {"ad.", kAdverb},
  };
  if (item.empty() || (item[0] != 'n' && item[0] != 'v' && item[0] != 'a')) return 0;
  for (const Abbreviation& a : kAbbreviations) {
    if (item.substr(0, a.text.size()) != a.text) continue;
    if (item.size() > a.text.size() && item[a.text.size()] != ' ') continue;
    parts = a.parts;
    return a.text.size();
  }
  return 0;
}

bool has_non_ascii(std::string_view s) {
  // Eight bytes at a time: every item of an entry is looked at twice.
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, s.data() + i, 8);
    if (w & 0x8080808080808080u) return true;
  }
  for (; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return true;
  return false;
}

// An item led by a part of speech ("n. 犬") gives its part to it and to
// the items after it. Beside translations, English glosses and examples
// are explanation, not choices: in an entry with any item in another
// script, the items of plain ASCII go.
void take_parts_and_glosses(Entry& e) {
  unsigned char parts = 0;
  bool translations = false;
  for (const std::string& item : e.items) translations = translations || has_non_ascii(item);
  std::size_t kept = 0;
  for (std::size_t k = 0; k < e.items.size(); ++k) {
    std::string& item = e.items[k];
    const std::size_t n = part_abbreviation(item, parts);
    if (n) item.erase(0, std::min(item.find_first_not_of(' ', n), item.size()));
    if (item.empty() || (translations && !has_non_ascii(item))) continue;
    e.item_parts.push_back(parts);
    e.parts |= parts;
    if (kept != k) e.items[kept] = std::move(item);
    ++kept;
  }
  for (std::size_t k = kept; k < e.items.size() && e.spare.size() < Entry::kMostSpare; ++k)
    e.spare.push_back(std::move(e.items[k]));
  e.items.resize(kept);
}

// Takes the text fields of one entry's data into items; returns false when
// it holds neither plain text nor HTML. seen collects the other types met.
// cut: the data was cut short, and a field that runs to its end is cut too.
bool data_items(std::string_view data, const std::string& types, Entry& e, std::string& seen, bool cut) {
  bool any = false;
  auto take = [&](char type, std::string_view field) {
    const bool short_field = cut && field.data() + field.size() == data.data() + data.size();
    if (type == 'm')
      split_meaning(field, MeaningForm::kPlain, e.items, short_field, &e.spare), any = true;
    else if (type == 'h')
      split_meaning(field, MeaningForm::kHtml, e.items, short_field, &e.spare), any = true;
    else if (seen.find(type) == std::string::npos && seen.size() < 16)
      seen += type;
  };
  std::size_t p = 0;
  const bool same = !types.empty();
  for (std::size_t f = 0; same ? f < types.size() : p < data.size(); ++f) {
    char type;
    if (same) {
      type = types[f];
    } else {
      type = data[p++];
    }
    const bool last = same && f + 1 == types.size();
    std::string_view field;
    if (last) {
      field = data.substr(p);
      p = data.size();
    } else if (type >= 'a' && type <= 'z') {
      const std::size_t nul = data.find('\0', p);
      field = data.substr(p, nul == std::string_view::npos ? std::string_view::npos : nul - p);
      p = nul == std::string_view::npos ? data.size() : nul + 1;
    } else {
      if (data.size() - p < 4) break;
      const std::uint64_t n = be(data, p, 4);
      p += 4;
      if (n > data.size() - p) break;
      field = data.substr(p, n);
      p += n;
    }
    take(type, field);
    if (p >= data.size() && !same) break;
  }
  return any;
}

// One entry of the .idx.
struct IdxEntry {
  std::string_view word;
  std::uint64_t off = 0, size = 0;
};

// Takes the next entry off the front of idx; false when what is left is no
// whole entry.
bool next_entry(std::string_view& idx, std::size_t width, IdxEntry& e) {
  const std::size_t nul = idx.find('\0');
  if (nul == std::string_view::npos || idx.size() - nul - 1 < width + 4) return false;
  e.word = idx.substr(0, nul);
  e.off = be(idx, nul + 1, width);
  e.size = be(idx, nul + 1 + width, 4);
  idx.remove_prefix(nul + 1 + width + 4);
  return true;
}

// What of the data the entries read.
std::vector<Stretch> wanted_data(std::string_view idx, std::size_t width) {
  std::vector<Stretch> wanted;
  IdxEntry ie;
  while (next_entry(idx, width, ie))
    if (ie.size <= kMaxRecordSource) wanted.push_back({ie.off, std::min<std::uint64_t>(ie.size, kMaxMeaningSource)});
  return wanted;
}

void parse_entries(ImportRun& run, const Ifo& ifo, std::string_view idx, const DataFile& dict) {
  const std::size_t width = ifo.offsets64 ? 8 : 4;
  // Room for what the entries can add, once: the meanings take about as
  // many bytes as the data, and no more headwords come than the .idx has
  // room for. Past a limit they grow as they come, so that sizes no file
  // holds to ask for no memory.
  constexpr std::size_t kRoom = std::size_t{1} << 26;
  MergedDictionary& d = run.dict;
  const std::size_t most = std::min(idx.size() / (width + 5), kRoom / sizeof(Head));
  d.blocks.reserve(d.blocks.size() + std::min<std::uint64_t>(dict.size, kRoom));
  d.words.reserve(d.words.size() + std::min(idx.size(), kRoom));
  d.heads.reserve(d.heads.size() + most);
  d.refs.reserve(d.refs.size() + most);
  if (ifo.words > 0) expect_heads(d, std::min(ifo.words, most));
  const std::string idx_name = run.source.name;
  auto where = [&](std::size_t n) { return idx_name + ": entry " + std::to_string(n); };

  Entry e;
  std::string seen;
  IdxEntry ie;
  std::size_t n = 0;
  while (next_entry(idx, width, ie)) {
    ++n;
    if (ie.off > dict.size || ie.size > dict.size - ie.off) {
      ++run.report.records;
      run.report.note(Note::kOutOfRange, where(n), ie.word);
      continue;
    }
    if (ie.size > kMaxRecordSource) {
      ++run.report.records;
      run.report.note(Note::kTooLarge, where(n), ie.word);
      continue;
    }
    const bool cut = ie.size > kMaxMeaningSource;
    if (cut) run.report.note(Note::kLongMeaning, where(n), ie.word);
    e.clear();
    e.line = n;
    e.heads.emplace_back(ie.word);
    seen.clear();
    const std::string_view data = data_bytes(dict, ie.off, std::min<std::uint64_t>(ie.size, kMaxMeaningSource));
    if (data_items(data, ifo.types, e, seen, cut)) {
      take_parts_and_glosses(e);
      add_entry(run, e);
    } else {
      ++run.report.records;
      run.report.note(Note::kUnsupportedType, where(n) + " (type " + (seen.empty() ? "none" : seen) + ")", ie.word);
    }
  }

  if (!idx.empty()) {
    // An entry cut short by the end of the .idx.
    const std::size_t nul = idx.find('\0');
    ++run.report.records;
    run.report.note(Note::kBadRecord, where(n + 1) + " (the .idx file ends inside it)",
                    idx.substr(0, nul == std::string_view::npos ? idx.size() : nul));
  }
}

}  // namespace

bool parse_stardict(ImportRun& run, std::string_view ifo_text, std::string_view idx, std::string_view dict,
                    std::string& error) {
  Ifo ifo;
  if (!parse_ifo(ifo_text, ifo, error)) return false;
  DataFile data;
  data_in_memory(dict, data);
  parse_entries(run, ifo, idx, data);
  return true;
}

bool import_stardict(ImportRun& run, const std::string& path, std::string& error) {
  std::string base = path;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".ifo") == 0) base.resize(base.size() - 4);
  SourceBytes ifo_text, idx;
  if (!read_whole(base + ".ifo", ifo_text, error)) return false;
  Ifo ifo;
  if (!parse_ifo(ifo_text.view(), ifo, error)) {
    error = base + ".ifo " + error;
    return false;
  }
  const std::string idx_path = file_exists(base + ".idx") ? base + ".idx" : base + ".idx.gz";
  std::string dict_path = base + ".dict.dz";
  if (!file_exists(dict_path)) dict_path = base + ".dict";
  if (!read_whole(idx_path, idx, error)) return false;
  DataFile dict;
  if (!read_data(dict_path, wanted_data(idx.view(), ifo.offsets64 ? 8 : 4), dict, error)) return false;
  const std::string saved = run.source.name;
  run.source.name = idx_path;
  parse_entries(run, ifo, idx.view(), dict);
  run.source.name = saved;
  return true;
}

}  // namespace importer
