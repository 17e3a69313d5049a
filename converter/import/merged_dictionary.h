// The dictionary an import builds: every headword once, with references to
// the meaning blocks of all its records, held compactly in memory and
// written out as mirka's lines (Shift-JIS, CR LF) at the end.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "converter/import/ordered_work.h"
#include "converter/import/report.h"

namespace importer {

// Part-of-speech bits of a record, written as the letters of the shipped
// rules file: n, v, a, d.
enum PartBits : unsigned char { kNoun = 1, kVerb = 2, kAdjective = 4, kAdverb = 8 };

// The add-in's limits that a written line keeps to.
inline constexpr std::size_t kMaxHeadword = 239;  // bytes; the word buffer holds 240
inline constexpr std::size_t kMaxLine = 1599;     // bytes with CR LF; the line buffer holds 1600
inline constexpr std::size_t kMaxItem = 239;      // bytes of one meaning item
inline constexpr std::size_t kMaxItems = 40;      // items of one entry the add-in shows without complaint
inline constexpr std::size_t kMaxLines = 499999;  // an index takes fewer than 500,000 lines

// One record of a source, in UTF-8, as a format's reader hands it over.
struct Entry {
  std::vector<std::string> heads;         // headwords, as the source writes them
  std::vector<std::string> items;         // meaning items, in source order
  std::vector<unsigned char> item_parts;  // part bits per item (--reverse), or empty
  unsigned char parts = 0;                // part bits of the record
  bool common = false;                    // the source marks the record as common
  std::size_t line = 0;                   // source line (or entry number) for messages

  void clear() {
    heads.clear();
    items.clear();
    item_parts.clear();
    parts = 0;
    common = false;
  }
};

struct Head {
  std::uint32_t word;   // offset of the headword in MergedDictionary::words
  std::uint8_t len;     // its length
  std::uint8_t parts;   // part bits of all its records
  std::uint32_t first;  // first and last reference
  std::uint32_t last;
  std::uint32_t record;  // the last record that named it
};

struct Ref {
  std::uint32_t block;  // offset of a meaning block in MergedDictionary::blocks
  std::uint32_t next;   // next reference of the same headword, or kNone
  std::uint32_t rank;   // written in rising rank, then in order of arrival
};

struct MergedDictionary {
  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  std::string words;        // headwords, Shift-JIS
  std::string blocks;       // meaning blocks: items as (length byte, bytes), then a 0 byte
  std::vector<Head> heads;  // in order of first arrival
  std::vector<Ref> refs;
  struct Slot {
    std::uint32_t head;  // index + 1, 0 free
    std::uint32_t hash;  // of its headword, so that a probe seldom reads one
  };
  std::vector<Slot> slots;     // hash table of heads
  std::uint32_t records = 0;   // records added so far
  bool record_merged = false;  // the current record met an earlier headword
};

// Where the records of the current source come from and how they are taken.
struct SourceContext {
  std::string name;         // file name for messages
  std::uint32_t index = 0;  // position of the source on the command line
  bool reverse = false;     // glosses become headwords
};

struct ImportRun {
  MergedDictionary dict;
  Report report;
  SourceContext source;
  std::FILE* progress = nullptr;    // a terminal for the progress line, or none
  long long progress_shown_ms = 0;  // when it was last written
};

// Rewrites the progress line when enough time has passed (progress_line.cc).
void show_progress(ImportRun& run);
// Clears it at the end.
void end_progress(ImportRun& run);

// Makes room for n more headwords at once, so that the table of them is
// not rebuilt as they come; a guess, from the size of a source.
void expect_heads(MergedDictionary& d, std::size_t n);

// Adds one record: its headwords (or, reversed, its glosses) to the
// dictionary with its meaning, or counts why it cannot be carried.
void add_entry(ImportRun& run, const Entry& e);

// Records (not reversed) made ready for add_prepared, a batch at a time:
// each one's kept items as the meaning block the dictionary will hold, its
// headwords in Shift-JIS, and what is to be counted for them. Made without
// the dictionary, so on any thread; cleared, not freed, between batches, so
// that a batch after the first takes no new memory.
struct PreparedRecords {
  struct ItemNote {   // an item with something to count
    std::size_t bad;  // characters written as "?"
    bool shortened;
  };
  struct HeadForm {
    std::size_t at = 0, len = 0;            // in Shift-JIS, in text, when not refused
    std::uint32_t hash = 0;                 // of the Shift-JIS form, for the table of headwords
    std::size_t text_at = 0, text_len = 0;  // as the messages show it, in text
    bool refused = false;
    Note refusal{};
  };
  struct Record {
    std::size_t line = 0;
    unsigned char parts = 0;
    bool common = false;
    bool no_head = false;                     // the record has no first headword
    std::size_t first_at = 0, first_len = 0;  // that headword as the source has it, in text
    std::size_t block_at = 0, block_len = 0;  // in blocks; no length: no item is left
    std::size_t notes_at = 0, notes_end = 0;  // in item_notes
    std::size_t heads_at = 0, heads_end = 0;  // in heads
  };
  std::string blocks;
  std::string text;
  std::vector<ItemNote> item_notes;
  std::vector<HeadForm> heads;
  std::vector<Record> records;

  void clear() {
    blocks.clear();
    text.clear();
    item_notes.clear();
    heads.clear();
    records.clear();
  }
};
// Appends the record made of e.
void prepare_entry(const Entry& e, PreparedRecords& b);
// Does the rest of add_entry for record k, in the order of the records.
void add_prepared(ImportRun& run, const PreparedRecords& b, std::size_t k);

// The records of a batch as a worker makes them for the taking thread:
// made ready, or, for a reversed source, kept whole for add_entry.
struct MadeRecords {
  PreparedRecords ready;
  std::vector<Entry> reversed;
  void clear() {
    ready.clear();
    reversed.clear();
  }
};
// The entry to fill with the next record: reversed, a new one in made;
// else this thread's own, whose memory is reused at once.
Entry& record_entry(MadeRecords& made, bool reverse);
// Takes the entry record_entry gave once it is filled: a record is made
// ready (or kept), anything else let go.
void keep_record(MadeRecords& made, bool reverse, bool is_record);
// Adds record k of made to the dictionary, in the order of the records.
void take_record(ImportRun& run, const MadeRecords& made, std::size_t k);

// The English gloss as a headword a reader would look up: parenthesised
// remarks and a leading "to ", "a " or "an " removed, blanks as '+'; empty
// when what is left is not one to three words of letters, digits, '-' and
// '\''.
std::string reverse_headword(std::string_view gloss);

// True when the word capture can produce the Shift-JIS headword and the
// lookup accepts it.
bool capturable(std::string_view sjis_word);

// Calls sink(bytes) with the whole dictionary, a piece at a time, in order
// of first arrival; counts duplicates and cut items in report (name: the
// destination, for its examples). The pieces are made on a few threads
// when there are many lines. Returns false as soon as sink does.
template <typename Sink>
bool write_dictionary(const MergedDictionary& d, Report& report, std::string_view name, Sink&& sink);

// Does the work of write_dictionary for one line, which is to be line
// number line of the file: appends it to out.
void append_line(const MergedDictionary& d, std::size_t head, bool part_codes, std::size_t line, Report& report,
                 std::string_view name, std::string& out);

// True when some single-word headword has a part of speech, so every
// single-word line gets a part code.
bool uses_part_codes(const MergedDictionary& d);

template <typename Sink>
bool write_dictionary(const MergedDictionary& d, Report& report, std::string_view name, Sink&& sink) {
  constexpr std::size_t kLines = 2048;  // a piece
  struct Piece {
    std::size_t first = 0, end = 0;
    std::string out;
    Report report;
  };
  const bool parts = uses_part_codes(d);
  const std::size_t base = report.written;
  std::size_t next = 0;
  auto fill = [&](Piece& p) {
    if (next == d.heads.size()) return false;
    p.first = next;
    p.end = next = std::min(d.heads.size(), next + kLines);
    p.report = Report();
    return true;
  };
  auto make = [&](Piece& p) {
    p.out.clear();
    for (std::size_t h = p.first; h < p.end; ++h) append_line(d, h, parts, base + h + 1, p.report, name, p.out);
  };
  auto take = [&](Piece& p) {
    report.merge(p.report);
    return sink(std::string_view(p.out));
  };
  return run_ordered<Piece>(threads_for(d.heads.size(), 4 * kLines, 4), fill, make, take);
}

}  // namespace importer
