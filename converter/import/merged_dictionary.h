// The dictionary an import builds: every headword once, with references to
// the meaning blocks of all its records, held compactly in memory and
// written out as mirka's lines (Shift-JIS, CR LF) at the end.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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
// The add-in counts a dictionary's line ends and one more read at the end,
// and indexes a count below 500,000.
inline constexpr std::size_t kMaxLines = 499998;
// Of a record's meaning no more source bytes are read than four lines: even
// where every character shrinks to a third (half-width kana, characters
// written as "?"), a full line comes of them.
inline constexpr std::size_t kMaxMeaningSource = 4 * kMaxLine;
// A record larger than this in its source is refused unread.
inline constexpr std::size_t kMaxRecordSource = std::size_t{1} << 20;

// One record of a source, in UTF-8, as a format's reader hands it over.
struct Entry {
  std::vector<std::string> heads;         // headwords, as the source writes them
  std::vector<std::string> items;         // meaning items, in source order
  std::vector<unsigned char> item_parts;  // part bits per item, or empty
  std::vector<unsigned char> item_sense;  // sense number per item (from 0), or empty
  std::vector<std::string> item_notes;    // --reverse: a short gloss beside each item's, or empty
  std::vector<std::string> item_forms;    // a part mark's tag per item (v1, v5k, adj-i ...), or empty
  std::vector<unsigned char> item_field;  // 1 where the item's sense is of the source's field, or empty
  unsigned char parts = 0;                // part bits of the record
  bool common = false;                    // the source marks the record as common
  std::size_t line = 0;                   // source line (or entry number) for messages
  // Strings of earlier records' items, kept for their memory: the next
  // record's items take them instead of new memory.
  std::vector<std::string> spare;
  static constexpr std::size_t kMostSpare = 64;

  void clear() {
    heads.clear();
    for (std::string& item : items)
      if (spare.size() < kMostSpare) spare.push_back(std::move(item));
    items.clear();
    item_parts.clear();
    item_sense.clear();
    item_notes.clear();
    item_forms.clear();
    item_field.clear();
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
  std::string blocks;       // meaning blocks: items as (length, parts, weight, bytes, note, form), then a 0 byte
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
  std::string field;        // senses of this field rank first (--field), or empty
  // The record read last (its first headword) and the headwords its glosses
  // gave, so that a word's records of several readings count once.
  std::string reversed_first;
  std::vector<std::string> reversed_heads;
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
// destination, for its examples). Returns false as soon as sink does.
bool write_dictionary(const MergedDictionary& d, Report& report, std::string_view name,
                      const std::function<bool(std::string_view)>& sink);

// True when some single-word headword has a part of speech, so every
// single-word line gets a part code.
bool uses_part_codes(const MergedDictionary& d);

}  // namespace importer
