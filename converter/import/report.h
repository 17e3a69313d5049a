// What an import did: counts of records read, merged and written, and of
// everything refused or changed, each with its first examples.
#pragma once
#include <array>
#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace importer {

// Kinds of record that are not carried, and of changes made on the way.
enum class Note {
  kNotShiftJis,  // headword holds a character Shift-JIS cannot hold
  kTooLong,      // headword of 240 bytes or more
  kEmptyHeadword,
  kEmptyMeaning,
  kUnfindable,       // headword holds a byte the add-in's capture stops at or refuses
  kBadRecord,        // a record the format's reader cannot make sense of
  kOutOfRange,       // an offset or size past the end of the data file
  kUnsupportedType,  // a StarDict entry without plain-text or HTML data
  kFull,             // the dictionary already holds as many lines as an index can take
  kTooLarge,         // a record larger in its source than kMaxRecordSource
  kDroppedItem,      // a meaning item that is a pronunciation or holds a character Shift-JIS lacks
  kShortened,        // an item longer than the add-in's item buffer, shortened
  kCut,              // items left out to keep a line within the add-in's limits
  kLongMeaning,      // a meaning read only as far as kMaxMeaningSource
  kCount
};

struct Example {
  std::string where;  // "file:line" or "file: entry N"
  std::string text;   // the headword, as the source has it
};

struct NoteCount {
  std::size_t count = 0;          // records (or items, for kShortened, kCut, kDroppedItem)
  std::vector<Example> examples;  // the first five
};

// Where a record stands, made into text only for an example.
struct Where {
  std::string_view file;
  std::size_t line;
};

struct Report {
  std::size_t records = 0;          // records read
  std::size_t merged = 0;           // records whose headword an earlier record had
  std::size_t written = 0;          // lines written
  std::size_t duplicates = 0;       // items dropped as already on their line
  std::size_t skipped_glosses = 0;  // --reverse: glosses that are no word or short phrase
  std::array<NoteCount, static_cast<std::size_t>(Note::kCount)> notes;

  void note(Note n, std::string_view where, std::string_view text, std::size_t count = 1);
  void note(Note n, Where where, std::string_view text, std::size_t count = 1);
  std::size_t count(Note n) const { return notes[static_cast<std::size_t>(n)].count; }
};

// "file:line" for examples.
std::string at_line(std::string_view file, std::size_t line);

// Writes the summary, one count a line with its examples, to err.
void print_report(const Report& r, std::string_view destination, std::FILE* err);

// Text of the source made safe for a terminal: control bytes and bytes that
// are no UTF-8 shown as \xNN, cut to max bytes.
std::string printable(std::string_view s, std::size_t max = 60);

}  // namespace importer
