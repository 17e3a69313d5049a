// Tab-separated word lists: "word<TAB>meaning" a line, UTF-8, as the Tabfile
// output of other converters writes them (with "\n" and <br> in meanings).
#include <algorithm>
#include <vector>

#include "converter/import/formats.h"
#include "converter/import/meaning_text.h"
#include "converter/import/ordered_work.h"
#include "converter/import/source_file.h"

namespace importer {

namespace {

enum class LineKind : unsigned char { kNone, kBad, kRecord };

// What a line holds: nothing to take (a blank line, the file's own
// information), a record without its tab, or a record, made into e. Needs
// no dictionary, so it runs on any thread.
LineKind read_tsv_line(std::string_view line, std::size_t line_no, Entry& e) {
  if (line.empty() || line.substr(0, 2) == "##") return LineKind::kNone;
  e.clear();
  e.line = line_no;
  const std::size_t tab = line.find('\t');
  if (tab == std::string_view::npos) return LineKind::kBad;
  std::string_view words = line.substr(0, tab);
  thread_local std::string ent, head;
  while (true) {
    const std::size_t bar = words.find('|');
    const std::string_view w = words.substr(0, bar);
    head.clear();
    for (std::size_t i = 0; i < w.size(); ++i) {
      const std::size_t n = w[i] == '&' ? decode_entity(w, i, ent) : 0;
      if (n) {
        head += ent;
        i += n - 1;
      } else {
        head += w[i];
      }
    }
    if (!head.empty() || e.heads.empty()) e.heads.push_back(head);
    if (bar == std::string_view::npos) break;
    words.remove_prefix(bar + 1);
  }
  split_meaning(line.substr(tab + 1), MeaningForm::kTsv, e.items);
  return LineKind::kRecord;
}

// The line as read: the first one without a byte order mark.
std::string_view line_text(std::string_view line, std::size_t line_no) {
  if (line_no == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
  return line;
}

void note_bad_line(ImportRun& run, std::string_view line, std::size_t line_no) {
  ++run.report.records;
  run.report.note(Note::kBadRecord, at_line(run.source.name, line_no), line);
}

// Lines are made in batches, on a few threads for a large file.
constexpr std::size_t kBatchLines = 2048, kBatchBytes = 1 << 18;
constexpr std::size_t kThreadsFrom = 256 * 1024;  // bytes of the file

struct Lines {
  std::string text;       // the lines, each ended by LF
  std::size_t first = 0;  // the number of the first
  std::vector<LineKind> kinds;
  MadeRecords made;  // of its records, in order
};

void make_lines(Lines& b, bool reverse) {
  b.kinds.clear();
  b.made.clear();
  std::string_view rest(b.text);
  for (std::size_t n = b.first; !rest.empty(); ++n) {
    const std::size_t lf = rest.find('\n');
    const std::string_view line = line_text(rest.substr(0, lf), n);
    rest.remove_prefix(lf + 1);
    const LineKind kind = read_tsv_line(line, n, record_entry(b.made, reverse));
    keep_record(b.made, reverse, kind == LineKind::kRecord);
    b.kinds.push_back(kind);
  }
}

}  // namespace

void parse_tsv_line(ImportRun& run, std::string_view line, std::size_t line_no, Entry& e) {
  line = line_text(line, line_no);
  switch (read_tsv_line(line, line_no, e)) {
    case LineKind::kNone:
      break;
    case LineKind::kBad:
      note_bad_line(run, line, line_no);
      break;
    case LineKind::kRecord:
      add_entry(run, e);
      break;
  }
}

bool import_tsv(ImportRun& run, const std::string& path, std::string& error) {
  LineSource src;
  if (!src.open(path, error)) return false;
  const bool reverse = run.source.reverse;
  std::size_t filled = 0;
  auto fill = [&](Lines& b) {
    b.text.clear();
    b.first = src.line_number() + 1;
    // The first batches small, so that the threads start soon.
    const std::size_t most = std::min(kBatchLines, std::size_t{256} << std::min<std::size_t>(filled++, 3));
    std::string_view line;
    for (std::size_t k = 0; k < most && b.text.size() < kBatchBytes && src.next(line); ++k) {
      b.text.append(line);
      b.text += '\n';
    }
    return !b.text.empty();
  };
  auto make = [&](Lines& b) { make_lines(b, reverse); };
  auto take = [&](Lines& b) {
    std::string_view rest(b.text);
    std::size_t n = b.first, records = 0;
    for (const LineKind kind : b.kinds) {
      const std::size_t lf = rest.find('\n');
      const std::string_view line = rest.substr(0, lf);
      rest.remove_prefix(lf + 1);
      if (kind == LineKind::kBad) {
        note_bad_line(run, line_text(line, n), n);
      } else if (kind == LineKind::kRecord) {
        take_record(run, b.made, records++);
      }
      ++n;
    }
    return true;
  };
  run_ordered<Lines>(threads_for(file_size(path), kThreadsFrom, 8), fill, make, take);
  return !src.failed(error);
}

}  // namespace importer
