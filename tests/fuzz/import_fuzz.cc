// One format of lexmap import (chosen at build time by IMPORT_FORMAT) over
// any bytes, in memory, then the dictionary written out. A line-based
// format takes the input as its file; dictd takes the index up to the first
// NUL and the data after it; StarDict takes two 2-byte big-endian lengths,
// then the .ifo and the .idx of those lengths, then the .dict.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "addin/capture.h"
#include "addin/dict/index_format.h"
#include "addin/state/captured_word.h"
#include "converter/import/formats.h"

#ifndef IMPORT_FORMAT
#error "IMPORT_FORMAT must be 1 (tsv), 2 (edict), 3 (dictd) or 4 (stardict)"
#endif

namespace {

// Whether mirka finds headword in a text: its capture, with the cursor on
// the first byte and on the last, takes the whole word from between blanks,
// and its lookup takes that word as a key.
bool found_by_mirka(std::string_view headword) {
  static addin::Line line;
  static auto cap = std::make_unique<addin::Capture>();
  line.fill('\0');
  line[0] = ' ';
  std::memcpy(line.data() + 1, headword.data(), headword.size());
  line[headword.size() + 1] = ' ';
  for (const std::size_t x : {std::size_t{1}, headword.size()}) {
    addin::cut_word(*cap, line, static_cast<unsigned>(x));
    if (std::string_view(cap->str.data(), static_cast<std::size_t>(cap->size)) != headword) return false;
  }
  addin::Word conv{};
  addin::dict::StrConv(cap->str.data(), conv);
  for (std::size_t i = 0; i < headword.size(); ++i)
    if (static_cast<unsigned char>(conv[i]) < 0x40) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  importer::ImportRun run;
  run.source.name = "fuzz";
  run.source.reverse = size > 0 && (data[0] & 1);
  importer::Entry e;
  if (IMPORT_FORMAT <= 2) {
    std::size_t line_no = 0;
    while (!in.empty()) {
      const std::size_t lf = in.find('\n');
      const std::string_view line = in.substr(0, lf);
      in.remove_prefix(lf == std::string_view::npos ? in.size() : lf + 1);
      ++line_no;
      if (IMPORT_FORMAT == 1)
        importer::parse_tsv_line(run, line, line_no, e);
      else
        importer::parse_edict_line(run, line, line_no, e);
    }
  } else if (IMPORT_FORMAT == 3) {
    const std::size_t nul = in.find('\0');
    importer::parse_dictd(run, in.substr(0, nul),
                          nul == std::string_view::npos ? std::string_view() : in.substr(nul + 1));
  } else {
    if (size < 4) return 0;
    const std::size_t a = static_cast<std::size_t>(data[0]) << 8 | data[1];
    const std::size_t b = static_cast<std::size_t>(data[2]) << 8 | data[3];
    in.remove_prefix(4);
    const std::string_view ifo = in.substr(0, a);
    in.remove_prefix(ifo.size());
    const std::string_view idx = in.substr(0, b);
    in.remove_prefix(idx.size());
    std::string error;
    importer::parse_stardict(run, ifo, idx, in, error);
  }
  // Every written line keeps to the add-in's limits.
  importer::write_dictionary(run.dict, run.report, "fuzz", [](std::string_view out) {
    while (!out.empty()) {
      const std::size_t lf = out.find('\n');
      if (lf == std::string_view::npos || lf == 0 || out[lf - 1] != '\r') __builtin_trap();
      if (lf + 1 > importer::kMaxLine) __builtin_trap();
      const std::string_view line = out.substr(0, lf - 1);
      const std::size_t blank = line.find(' ');
      if (blank == 0 || blank == std::string_view::npos || blank > importer::kMaxHeadword) __builtin_trap();
      if (!found_by_mirka(line.substr(0, blank))) __builtin_trap();
      out.remove_prefix(lf + 1);
    }
    return true;
  });
  return 0;
}
