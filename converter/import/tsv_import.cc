// Tab-separated word lists: "word<TAB>meaning" a line, UTF-8, as the Tabfile
// output of other converters writes them (with "\n" and <br> in meanings).
#include <string>

#include "converter/import/formats.h"
#include "converter/import/meaning_text.h"
#include "converter/import/source_file.h"

namespace importer {

// Turns one line into e and passes it to add_entry; blank, "##" and tabless lines return before e
// is touched.
void parse_tsv_line(ImportRun& run, std::string_view line, std::size_t line_no, Entry& e) {
  // The mark goes first, so that a "##" behind it is still recognised.
  if (line_no == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  // A blank line, or the file's own information.
  if (line.empty() || line.substr(0, 2) == "##") return;
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) {
    ++run.report.records;
    run.report.note(Note::kBadRecord, at_line(run.source.name, line_no), line);
    return;
  }
  e.clear();
  e.line = line_no;
  std::string_view words = line.substr(0, tab);
  // Static buffers keep their capacity from line to line, so calls must not run at the same time.
  static std::string ent, head;
  while (true) {
    // Splitting comes before decoding, so a '|' written as an entity stays inside its headword.
    const std::size_t bar = words.find('|');
    const std::string_view w = words.substr(0, bar);
    head.clear();
    for (std::size_t i = 0; i < w.size(); ++i) {
      const std::size_t n = w[i] == '&' ? decode_entity(w, i, ent) : 0;
      if (n) {
        head += ent;
        // The loop's ++i takes the last byte: for an entity of 5 bytes, i moves on 4 here.
        i += n - 1;
      } else {
        head += w[i];
      }
    }
    // Empty pieces are dropped unless no headword is there yet: "a||b" gives a and b, "|a" gives
    // an empty one and a.
    if (!head.empty() || e.heads.empty()) e.heads.push_back(head);
    if (bar == std::string_view::npos) break;
    words.remove_prefix(bar + 1);
  }
  std::string_view meaning = line.substr(tab + 1);
  const bool cut = meaning.size() > kMaxMeaningSource;
  if (cut) {
    run.report.note(Note::kLongMeaning, at_line(run.source.name, line_no), line.substr(0, tab));
    meaning = meaning.substr(0, kMaxMeaningSource);
  }
  split_meaning(meaning, MeaningForm::kTsv, e.items, cut, &e.spare);
  add_entry(run, e);
}

bool import_tsv(ImportRun& run, const std::string& path, std::string& error) {
  LineSource src;
  if (!src.open(path, error, kMaxRecordSource)) return false;
  Entry e;
  std::string_view line;
  while (src.next(line)) {
    if (src.too_long()) {
      ++run.report.records;
      run.report.note(Note::kTooLarge, at_line(run.source.name, src.line_number()), line.substr(0, line.find('\t')));
      continue;
    }
    parse_tsv_line(run, line, src.line_number(), e);
  }
  // The loop ends alike at the end of the file and on a read error; failed() tells them apart.
  return !src.failed(error);
}

}  // namespace importer
