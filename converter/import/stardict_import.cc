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
  std::string types;  // sametypesequence, or empty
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
    } else if (key == "sametypesequence") {
      out.types = value;
    }
  }
  return true;
}

// Takes the text fields of one entry's data into items; returns false when
// it holds neither plain text nor HTML. seen collects the other types met.
bool data_items(std::string_view data, const std::string& types, std::vector<std::string>& items,
                std::string& seen) {
  bool any = false;
  auto take = [&](char type, std::string_view field) {
    if (type == 'm') split_meaning(field, MeaningForm::kPlain, items), any = true;
    else if (type == 'h') split_meaning(field, MeaningForm::kHtml, items), any = true;
    else if (seen.find(type) == std::string::npos && seen.size() < 16) seen += type;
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

}  // namespace

bool parse_stardict(ImportRun& run, std::string_view ifo_text, std::string_view idx, std::string_view dict,
                    std::string& error) {
  Ifo ifo;
  if (!parse_ifo(ifo_text, ifo, error)) return false;
  const std::size_t width = ifo.offsets64 ? 8 : 4;
  // Room for what the entries can add, once: the meanings take about as
  // many bytes as the data, and no more headwords come than the .idx has room for.
  MergedDictionary& d = run.dict;
  const std::size_t most = idx.size() / (width + 5);
  d.blocks.reserve(std::min<std::size_t>(d.blocks.size() + dict.size(), 0xFF000000u));
  d.words.reserve(d.words.size() + idx.size());
  d.heads.reserve(d.heads.size() + most);
  d.refs.reserve(d.refs.size() + most);
  Entry e;
  std::size_t n = 0;
  std::string seen;
  const std::string idx_name = run.source.name;
  while (!idx.empty()) {
    ++n;
    // Made only for a message: most entries need none.
    auto where = [&] { return idx_name + ": entry " + std::to_string(n); };
    const std::size_t nul = idx.find('\0');
    if (nul == std::string_view::npos || idx.size() - nul - 1 < width + 4) {
      ++run.report.records;
      run.report.note(Note::kBadRecord, where() + " (the .idx file ends inside it)",
                      idx.substr(0, nul == std::string_view::npos ? idx.size() : nul));
      break;
    }
    const std::string_view word = idx.substr(0, nul);
    const std::uint64_t off = be(idx, nul + 1, width);
    const std::uint64_t size = be(idx, nul + 1 + width, 4);
    idx.remove_prefix(nul + 1 + width + 4);
    if (off > dict.size() || size > dict.size() - off) {
      ++run.report.records;
      run.report.note(Note::kOutOfRange, where(), word);
      continue;
    }
    e.clear();
    e.line = n;
    e.heads.emplace_back(word);
    seen.clear();
    if (!data_items(dict.substr(off, size), ifo.types, e.items, seen)) {
      ++run.report.records;
      run.report.note(Note::kUnsupportedType, where() + " (type " + (seen.empty() ? "none" : seen) + ")", word);
      continue;
    }
    add_entry(run, e);
  }
  return true;
}

bool import_stardict(ImportRun& run, const std::string& path, std::string& error) {
  std::string base = path;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".ifo") == 0) base.resize(base.size() - 4);
  std::string ifo, idx, dict;
  if (!read_whole(base + ".ifo", ifo, error)) return false;
  const std::string idx_path = file_exists(base + ".idx") ? base + ".idx" : base + ".idx.gz";
  std::string dict_path = base + ".dict.dz";
  if (!file_exists(dict_path)) dict_path = base + ".dict";
  if (!read_whole(idx_path, idx, error) || !read_whole(dict_path, dict, error)) return false;
  const std::string saved = run.source.name;
  run.source.name = idx_path;
  const bool ok = parse_stardict(run, ifo, idx, dict, error);
  run.source.name = saved;
  if (!ok) error = base + ".ifo " + error;
  return ok;
}

}  // namespace importer
