// Runs "lexmap import" in process over files written in a scratch directory,
// and builds the small binary fixtures (dictd numbers, StarDict entries,
// gzip files) that the format tests need.
#pragma once
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/import/import_command.h"
#include "tests/support/scratch.h"

namespace import_test {

struct Imported {
  int status = -1;
  std::string dic;  // the destination's bytes ("" when there is none)
  std::string err;  // the summary and messages
};

inline std::string drain(std::FILE* f) {
  std::string s;
  std::fflush(f);
  std::rewind(f);
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
  std::fclose(f);
  return s;
}

// args name files of dir by their plain names; "out.dic" is the usual
// destination. Words that are no file of dir (formats, options) pass as
// they are.
inline Imported run_import(const testing_support::ScratchDir& dir, const std::vector<std::string>& args,
                           const std::string& destination = "out.dic") {
  std::vector<std::string> full;
  for (const std::string& a : args) {
    const bool word = a == "tsv" || a == "dictd" || a == "stardict" || a == "edict" || a.rfind("--", 0) == 0 ||
                      (!full.empty() && full.back() == "--field");
    full.push_back(word ? a : dir.file(a));
  }
  full.push_back(dir.file(destination));
  std::vector<const char*> argv;
  for (const std::string& a : full) argv.push_back(a.c_str());
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  Imported r;
  r.status = importer::lexmap_import(static_cast<int>(argv.size()), argv.data(), out, err);
  std::fclose(out);
  r.err = drain(err);
  if (dir.exists(destination)) r.dic = dir.read(destination);
  return r;
}

// Lines in UTF-8, each given CR LF, as Shift-JIS.
// text followed by the number (built so, not with operator+, which GCC 12
// warns of wrongly in loops).
inline std::string with_number(const char* text, long k) {
  std::string s(text);
  s += std::to_string(k);
  return s;
}

inline std::string dic_lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const std::string& l : lines) s += testing_support::sjis(l) + "\r\n";
  return s;
}

// dictd's base 64: A-Z a-z 0-9 + /, most significant digit first.
inline std::string b64(std::uint64_t v) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string s;
  do {
    s.insert(s.begin(), kDigits[v % 64]);
    v /= 64;
  } while (v);
  return s;
}

// A dictd database from (index headword, entry text) pairs.
inline void write_dictd(const testing_support::ScratchDir& dir, const std::string& base,
                        const std::vector<std::pair<std::string, std::string>>& entries, std::string* dict_out) {
  std::string index, dict;
  for (const auto& [word, text] : entries) {
    index += word + "\t" + b64(dict.size()) + "\t" + b64(text.size()) + "\n";
    dict += text;
  }
  dir.write(base + ".index", index);
  if (dict_out)
    *dict_out = dict;
  else
    dir.write(base + ".dict", dict);
}

inline void write_gzip(const std::string& path, const std::string& bytes) {
  gzFile f = gzopen(path.c_str(), "wb9");
  ASSERT_NE(nullptr, f);
  ASSERT_EQ(static_cast<int>(bytes.size()), gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())));
  gzclose(f);
}

inline std::string be(std::uint64_t v, int bytes) {
  std::string s;
  for (int k = bytes - 1; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
  return s;
}

struct StarEntry {
  std::string word;
  std::string data;
};

// .ifo, .idx and .dict of a StarDict dictionary; offsets of 4 or 8 bytes.
inline void write_stardict(const testing_support::ScratchDir& dir, const std::string& base,
                           const std::vector<StarEntry>& entries, const std::string& types, int offset_bytes) {
  std::string idx, dict;
  for (const StarEntry& e : entries) {
    idx += e.word + std::string(1, '\0') + be(dict.size(), offset_bytes) + be(e.data.size(), 4);
    dict += e.data;
  }
  std::string ifo =
      "StarDict's dict ifo file\nversion=3.0.0\nbookname=test\nwordcount=" + std::to_string(entries.size()) +
      "\nidxfilesize=" + std::to_string(idx.size()) + "\n";
  if (!types.empty()) ifo += "sametypesequence=" + types + "\n";
  if (offset_bytes == 8) ifo += "idxoffsetbits=64\n";
  dir.write(base + ".ifo", ifo);
  dir.write(base + ".idx", idx);
  dir.write(base + ".dict", dict);
}

}  // namespace import_test
