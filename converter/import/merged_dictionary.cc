#include "converter/import/merged_dictionary.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "converter/import/part_marks.h"
#include "converter/import/sjis_text.h"
#include "platform/text/key.h"
#include "platform/text/sjis.h"
#include "platform/text/words.h"

namespace importer {

namespace {

// The ideographic space (0x3000) and the no-break space (0xA0) count as well, so they part words
// just as an ASCII blank does.
bool is_blank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blanks trimmed, inner runs of blanks turned into one '+', into out.
void join_words(std::string_view s, std::string& out) {
  out.clear();
  bool gap = false;
  // Most headwords are ASCII: byte by byte, the same as below.
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.resize(s.size());
    char* const begin = out.data();
    char* o = begin;
    for (const char c : s) {
      if (is_ascii_blank(c)) {
        gap = o != begin;
        continue;
      }
      if (gap) *o++ = '+';
      gap = false;
      *o++ = c;
    }
    out.resize(static_cast<std::size_t>(o - begin));
    return;
  }
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    const std::size_t n = next_char(s, i, cp);
    if (is_blank(cp) || cp == '\r' || cp == '\n') {
      gap = !out.empty();
    } else {
      if (gap) out += '+';
      gap = false;
      out.append(s.data() + i, n);
    }
    i += n;
  }
}

// An item in Shift-JIS as the add-in can show it, appended to out: no
// control bytes, and the add-in's own marks (',' between items, ';' before a
// comment, '|' between dictionaries) in their full-width forms; blanks
// trimmed and runs of them made one. False at the first character without a
// Shift-JIS form, with out holding part of the item: such an item is
// dropped, not written with "?" in it.
bool clean_item(std::string_view s, std::string& out) {
  static const std::uint16_t kComma = sjis_code(0xFF0C), kSemicolon = sjis_code(0xFF1B), kBar = sjis_code(0xFF5C);
  static const std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x21; c < 0x7F; ++c) t[c] = c != ',' && c != ';' && c != '|';
    return t;
  }();
  const std::size_t start = out.size();
  // Written in place: no byte of the source gives more than two.
  out.resize(start + 2 * s.size());
  char* const begin = out.data() + start;
  char* o = begin;
  bool gap = false;
  auto put = [&](std::uint16_t code) {
    if (gap) *o++ = ' ';
    gap = false;
    if (code >= 0x100) *o++ = static_cast<char>(code >> 8);
    *o++ = static_cast<char>(code & 0xFF);
  };
  const char* const d = s.data();
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const auto c = static_cast<unsigned char>(d[i]);
    if (kPlain[c] && (c != '/' || o > begin)) {
      // A run of bytes that stay as they are, single blanks between words
      // included.
      std::size_t j = i + 1;
      while (j < n && (kPlain[static_cast<unsigned char>(d[j])] ||
                       (d[j] == ' ' && j + 1 < n && kPlain[static_cast<unsigned char>(d[j + 1])])))
        ++j;
      if (gap) *o++ = ' ';
      gap = false;
      std::memcpy(o, d + i, j - i);
      o += j - i;
      i = j;
      continue;
    }
    if (c < 0x80) {
      ++i;
      if (c <= 0x20 || c == 0x7F) {
        gap = o > begin;
      } else if (c == '/' && o == begin) {
        // would be read as a separator before the meaning
      } else if (c == ',') {
        put(kComma);
      } else if (c == ';') {
        put(kSemicolon);
      } else if (c == '|') {
        put(kBar);
      }
      continue;
    }
    char32_t cp;
    // Most characters of a translation are of three bytes, and valid.
    if ((c & 0xF0) == 0xE0 && i + 2 < n && (d[i + 1] & 0xC0) == 0x80 && (d[i + 2] & 0xC0) == 0x80 &&
        (c != 0xE0 || static_cast<unsigned char>(d[i + 1]) >= 0xA0) &&
        (c != 0xED || static_cast<unsigned char>(d[i + 1]) < 0xA0)) {
      cp = static_cast<char32_t>((c & 0x0F) << 12 | (d[i + 1] & 0x3F) << 6 | (d[i + 2] & 0x3F));
      i += 3;
    } else {
      i += next_char(s, i, cp);
    }
    if (is_blank(cp) || cp < 0xA0) {
      gap = o > begin;
      continue;
    }
    const std::uint16_t code = fast_sjis_code(cp);
    if (code == 0) {
      out.resize(start + static_cast<std::size_t>(o - begin));
      return false;
    }
    put(code);
  }
  out.resize(start + static_cast<std::size_t>(o - begin));
  return true;
}

// FNV-1a in 32 bits; the wrap-around of the multiplication is part of it. Slots store this value,
// so every headword must be hashed by this one function to be found again.
std::uint32_t hash_bytes(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The same as !join_words(s).empty(), without making it.
bool has_word(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      std::string joined;
      join_words(s, joined);
      return !joined.empty();
    }
    if (!is_ascii_blank(c)) return true;
  }
  return false;
}

// The view points into d.words and is good only until words grows. Heads store offsets for the
// same reason.
std::string_view head_word(const MergedDictionary& d, const Head& h) {
  return std::string_view(d.words).substr(h.word, h.len);
}

// size must be a power of two, as the mask replaces a division. A slot's head is the index plus
// one, so that 0 can mean free. Stored hashes place the old entries again without reading their
// words: 1500 lands in slot 476 of 1024, but in slot 1500 of 2048.
void grow_slots(MergedDictionary& d, std::size_t size) {
  std::vector<MergedDictionary::Slot> slots(size, MergedDictionary::Slot{0, 0});
  const std::size_t mask = slots.size() - 1;
  for (const MergedDictionary::Slot& old : d.slots) {
    if (old.head == 0) continue;
    std::size_t s = old.hash & mask;
    while (slots[s].head != 0) s = (s + 1) & mask;
    slots[s] = old;
  }
  d.slots.swap(slots);
}

// Index of the headword, added when new; kNone when the dictionary is full.
std::uint32_t find_or_add(MergedDictionary& d, std::string_view w, std::uint32_t hash, bool& added) {
  // Growing before the search keeps the table at most half full, so the loop below is sure to meet
  // a free slot. With 1024 slots the 512th headword still fits; the next call doubles the table.
  if ((d.heads.size() + 1) * 2 > d.slots.size()) grow_slots(d, d.slots.empty() ? 1024 : d.slots.size() * 2);
  const std::size_t mask = d.slots.size() - 1;
  std::size_t s = hash & mask;
  while (d.slots[s].head != 0) {
    const std::uint32_t k = d.slots[s].head - 1;
    // Comparing the hashes first spares most colliding slots the comparison of words.
    if (d.slots[s].hash == hash && head_word(d, d.heads[k]) == w) {
      added = false;
      return k;
    }
    s = (s + 1) & mask;
  }
  added = true;
  // This comes after the search, so a full dictionary still takes further meanings for headwords
  // it already has. The caller must test for kNone before using the index.
  if (d.heads.size() >= kMaxLines) return MergedDictionary::kNone;
  const auto k = static_cast<std::uint32_t>(d.heads.size());
  // The length is kept in one byte. Callers pass only words that head_form has accepted, which are
  // no longer than kMaxHeadword.
  d.heads.push_back({static_cast<std::uint32_t>(d.words.size()), static_cast<std::uint8_t>(w.size()), 0,
                     MergedDictionary::kNone, MergedDictionary::kNone, MergedDictionary::kNone});
  d.words.append(w);
  // s is still the free slot at which the search ended, since nothing has moved the table in
  // between.
  d.slots[s] = {k + 1, hash};
  return k;
}

// Index of the headword, or kNone.
std::uint32_t find_head(const MergedDictionary& d, std::string_view w) {
  if (d.slots.empty()) return MergedDictionary::kNone;
  const std::uint32_t hash = hash_bytes(w);
  const std::size_t mask = d.slots.size() - 1;
  for (std::size_t s = hash & mask; d.slots[s].head != 0; s = (s + 1) & mask) {
    const std::uint32_t k = d.slots[s].head - 1;
    if (d.slots[s].hash == hash && head_word(d, d.heads[k]) == w) return k;
  }
  return MergedDictionary::kNone;
}

// Offsets of blocks are 32-bit: past that the dictionary is full.
bool blocks_full(ImportRun& run, std::string_view first_head, Where where) {
  if (run.dict.blocks.size() < 0xFF000000u) return false;
  run.report.note(Note::kFull, where, first_head);
  return true;
}

// "/ˈdɔɡ/", "//dɑɡ//": how a word sounds, not what it means.
bool is_pronunciation(std::string_view item) {
  while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
  while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
  return item.size() >= 3 && item.front() == '/' && item.back() == '/';
}

constexpr std::size_t kMaxNote = 20;

// The weights of the ranking, measured on manual pages whose words a
// reader judged: what brought the right sense first most often.
// A dictionary of the language (FreeDict): common records and early senses.
constexpr int kForwardCommon = 4, kForwardOther = 2, kFirstSense = 2, kSecondSense = 1;
// A reversed one (EDICT): how common the record is, and how near the front
// of it and how plainly the gloss stands. A gloss that opens a common
// record names what the word mainly means; one of a record of one or two
// glosses is a close translation.
constexpr int kReversedCommon = 6, kReversedOther = 2, kPlainGloss = 2, kFirstOfSense = 3, kInFirstSense = 1,
              kOpensCommonRecord = 4, kFewGlosses = 2;
// A sense of the field asked for (--field).
constexpr int kInField = 10;
// Given by a dictionary of the language and by a reversed one alike.
constexpr int kAgreed = 4;
// A katakana headword of a reversed dictionary is a loanword, which is how
// technical Japanese renders most English words.
constexpr int kKatakana = 2;

// Where an item came from, kept above its part bits in a block.
constexpr unsigned char kPartBits = 0x0F, kFromForward = 0x10, kFromReversed = 0x20;

// One item of a record as the block keeps it: its text, part bits and the
// weight it adds to its line's ranking.
struct BlockItem {
  std::string_view text;
  std::string_view note;  // put beside the text in parentheses, or empty
  unsigned char parts = 0;
  unsigned char weight = 1;
  std::string_view form;  // the tag of its part mark, or empty
};

// Appends a block of the items; returns its offset, or kNone when no item
// is left. Each item is written where the block holds it: its length byte,
// its part bits, its weight, its bytes, then its note's length byte and
// bytes, then its form's. An item that is a pronunciation or holds a character Shift-JIS
// lacks is dropped rather than written with "?" in it; so is a note.
std::uint32_t add_block(ImportRun& run, const std::vector<BlockItem>& items, std::string_view first_head, Where where) {
  std::string& blocks = run.dict.blocks;
  const auto start = static_cast<std::uint32_t>(blocks.size());
  for (const BlockItem& item : items) {
    if (is_pronunciation(item.text)) {
      run.report.note(Note::kDroppedItem, where, first_head);
      continue;
    }
    const std::size_t at = blocks.size();
    blocks.append(3, '\0');
    const bool whole = clean_item(item.text, blocks);
    std::size_t len = blocks.size() - at - 3;
    if (len == 0 || !whole) {
      blocks.resize(at);
      if (!whole) run.report.note(Note::kDroppedItem, where, first_head);
      continue;
    }
    if (len > kMaxItem) {
      len = platform::text::fit_chars(blocks.data() + at + 3, len, kMaxItem);
      blocks.resize(at + 3 + len);
      run.report.note(Note::kShortened, where, first_head);
    }
    // No more is kept than a line holds.
    if (at + 3 + len - start > kMaxLine) {
      blocks.resize(at);
      run.report.note(Note::kCut, where, first_head, items.size() - static_cast<std::size_t>(&item - items.data()));
      break;
    }
    blocks[at] = static_cast<char>(len);
    blocks[at + 1] = static_cast<char>(item.parts);
    blocks[at + 2] = static_cast<char>(item.weight);
    const std::size_t note_at = blocks.size();
    blocks += '\0';
    if (!item.note.empty() && clean_item(item.note, blocks) && blocks.size() - note_at - 1 <= kMaxNote)
      blocks[note_at] = static_cast<char>(blocks.size() - note_at - 1);
    else
      blocks.resize(note_at + 1);
    blocks += static_cast<char>(is_part_tag(item.form) ? item.form.size() : 0);
    if (is_part_tag(item.form)) blocks.append(item.form);
  }
  if (blocks.size() == start) return MergedDictionary::kNone;
  blocks += '\0';
  return start;
}

// A headword (UTF-8) in Shift-JIS, appended to out; the kind of refusal
// when it cannot be carried, with the text to show. joined is set to the
// headword as written.
bool head_form(std::string_view raw, std::string& joined, std::string& out, Note& refusal) {
  join_words(raw, joined);
  if (joined.empty()) {
    refusal = Note::kEmptyHeadword;
    return false;
  }
  const std::size_t at = out.size();
  std::size_t bad = 0;
  utf8_to_sjis(joined, out, &bad);
  const std::string_view sj = std::string_view(out).substr(at);
  if (bad)
    refusal = Note::kNotShiftJis;
  else if (sj.size() > kMaxHeadword)
    refusal = Note::kTooLong;
  else if (!capturable(sj))
    refusal = Note::kUnfindable;
  else
    return true;
  out.resize(at);
  return false;
}

// Enters one Shift-JIS headword with the block.
void enter_head(ImportRun& run, std::string_view sj, std::uint32_t hash, std::string_view joined, std::uint32_t block,
                unsigned char parts, bool common, Where where) {
  Report& rep = run.report;
  MergedDictionary& d = run.dict;
  bool added = false;
  const std::uint32_t k = find_or_add(d, sj, hash, added);
  if (k == MergedDictionary::kNone) {
    rep.note(Note::kFull, where, joined);
    return;
  }
  Head& h = d.heads[k];
  if (!added && h.record != d.records && !d.record_merged) {
    ++rep.merged;
    d.record_merged = true;
  }
  h.record = d.records;
  h.parts |= parts;
  const auto r = static_cast<std::uint32_t>(d.refs.size());
  d.refs.push_back({block, MergedDictionary::kNone, run.source.index * 2 + (common ? 0 : 1)});
  if (h.first == MergedDictionary::kNone)
    h.first = r;
  else
    d.refs[h.last].next = r;
  h.last = r;
}

// Enters one headword (UTF-8) with the block; counts a refusal.
void add_head(ImportRun& run, std::string_view raw, std::uint32_t block, unsigned char parts, bool common,
              Where where) {
  static std::string joined, sj;
  sj.clear();
  Note refusal{};
  if (!head_form(raw, joined, sj, refusal)) {
    // For an empty headword joined is empty too, so the raw text is shown instead.
    run.report.note(refusal, where, refusal == Note::kEmptyHeadword ? raw : std::string_view(joined));
    return;
  }
  enter_head(run, sj, hash_bytes(sj), joined, block, parts, common, where);
}

bool is_word_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '\'';
}

}  // namespace

// A hint that n more headwords are coming: the table grows once instead of doubling again and
// again during the import. Starting empty with n at 3000, and kMaxLines permitting, 6000 slots are
// wanted and 8192 are made. Fewer headwords than expected do no harm.
void expect_heads(MergedDictionary& d, std::size_t n) {
  const std::size_t want = std::min(d.heads.size() + n, kMaxLines) * 2;
  std::size_t size = d.slots.empty() ? 1024 : d.slots.size();
  while (size < want) size *= 2;
  if (size > d.slots.size()) grow_slots(d, size);
}

bool capturable(std::string_view w) {
  // A word of ASCII, as most are, byte by byte: no byte of one starts a
  // double-byte character, so each byte is whole or not on its own.
  static const std::array<bool, 128> kWholeAscii = [] {
    std::array<bool, 128> t{};
    for (int c = 1; c < 0x80; ++c) {
      const char b = static_cast<char>(c);
      t[c] = platform::text::is_whole_word({&b, 1}) && platform::text::is_hashable({&b, 1});
    }
    return t;
  }();
  bool ascii = !w.empty();
  for (std::size_t i = 0; ascii && i < w.size(); ++i) {
    const auto c = static_cast<unsigned char>(w[i]);
    if (c >= 0x80) {
      ascii = false;
    } else if (!kWholeAscii[c]) {
      return false;
    }
  }
  if (ascii) return true;
  // A lead byte without its trail would take the separator after it.
  for (std::size_t i = 0; i < w.size(); i += platform::text::char_len(w, i)) {
    const auto c = static_cast<unsigned char>(w[i]);
    if (c == 0x80 || (platform::text::is_lead_byte(c) && i + 1 == w.size())) return false;
  }
  return platform::text::is_whole_word(w) && platform::text::is_hashable(w);
}

std::string reverse_headword(std::string_view gloss) {
  // Parenthesised remarks go, at any depth.
  std::string plain;
  int depth = 0;
  for (char c : gloss) {
    if (c == '(' || c == '[' || c == '{')
      ++depth;
    else if ((c == ')' || c == ']' || c == '}') && depth > 0)
      --depth;
    else if (depth == 0)
      plain += c;
  }
  std::vector<std::string_view> words;
  std::string_view rest(plain);
  while (!rest.empty()) {
    const std::size_t b = rest.find_first_not_of(" \t");
    if (b == std::string_view::npos) break;
    rest.remove_prefix(b);
    const std::size_t e = std::min(rest.find_first_of(" \t"), rest.size());
    words.push_back(rest.substr(0, e));
    rest.remove_prefix(e);
  }
  if (words.size() >= 2 && (words[0] == "to" || words[0] == "a" || words[0] == "an")) words.erase(words.begin());
  if (words.empty() || words.size() > 3) return {};
  std::string out;
  for (std::string_view w : words) {
    bool letter = false;
    for (char c : w) {
      if (!is_word_byte(static_cast<unsigned char>(c))) return {};
      letter = letter || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    if (!letter || w.front() == '-' || w.front() == '\'') return {};
    if (!out.empty()) out += '+';
    out += w;
  }
  return out;
}

namespace {

// Counts a record as begun, whatever becomes of it.
void begin_record(ImportRun& run) {
  MergedDictionary& d = run.dict;
  // This number also marks headwords in enter_head, so it has to rise before any headword of the
  // record is entered.
  ++d.records;
  ++run.report.records;
  d.record_merged = false;
  // Progress is shown once in 8192 records.
  if (run.progress && (d.records & 0x1FFF) == 0) show_progress(run);
}

}  // namespace

void add_entry(ImportRun& run, const Entry& e) {
  begin_record(run);
  const Where where{run.source.name, e.line};
  static const std::string kNoHead;
  const std::string& first = e.heads.empty() ? kNoHead : e.heads.front();
  if (e.heads.empty() || !has_word(first)) {
    run.report.note(Note::kEmptyHeadword, where, first);
    return;
  }
  if (blocks_full(run, first, where)) return;
  if (!run.source.reverse) {
    static std::vector<BlockItem> items;
    items.clear();
    for (std::size_t k = 0; k < e.items.size(); ++k) {
      const unsigned sense = k < e.item_sense.size() ? e.item_sense[k] : 0;
      items.push_back({e.items[k],
                       {},
                       static_cast<unsigned char>((k < e.item_parts.size() ? e.item_parts[k] : e.parts) | kFromForward),
                       static_cast<unsigned char>((e.common ? kForwardCommon : kForwardOther) +
                                                  (sense == 0   ? kFirstSense
                                                   : sense == 1 ? kSecondSense
                                                                : 0) +
                                                  (k < e.item_field.size() && e.item_field[k] ? kInField : 0)),
                       k < e.item_forms.size() ? std::string_view(e.item_forms[k]) : std::string_view()});
    }
    const std::uint32_t block = add_block(run, items, first, where);
    if (block == MergedDictionary::kNone) {
      run.report.note(Note::kEmptyMeaning, where, first);
      return;
    }
    for (const std::string& raw : e.heads) add_head(run, raw, block, e.parts, e.common, where);
    return;
  }
  // Reversed: the record's first headword is the meaning of each gloss,
  // weighed by how common the record is and how near the front of it and
  // how plainly (without a remark) the gloss stands; a gloss that is not
  // the first of its sense has a note. A record counts once for a
  // headword, and so do the records of one word's several readings, which
  // follow each other.
  bool any = false;
  std::vector<std::string>& heads = run.source.reversed_heads;
  if (first != run.source.reversed_first) heads.clear();
  run.source.reversed_first = first;
  for (std::size_t k = 0; k < e.items.size(); ++k) {
    const std::string head = reverse_headword(e.items[k]);
    if (head.empty()) {
      if (!e.items[k].empty()) ++run.report.skipped_glosses;
      continue;
    }
    if (std::find(heads.begin(), heads.end(), head) != heads.end()) continue;
    heads.push_back(head);
    const unsigned char parts = k < e.item_parts.size() ? e.item_parts[k] : e.parts;
    const std::string_view note = k < e.item_notes.size() ? std::string_view(e.item_notes[k]) : std::string_view();
    const bool first_of_sense = k == 0 || k >= e.item_sense.size() || e.item_sense[k] != e.item_sense[k - 1];
    const bool first_sense = k >= e.item_sense.size() || e.item_sense[k] == 0;
    // A leading remark names a field ("(computer) command"); one after the
    // word narrows its sense ("date (with someone)").
    std::string_view gloss = e.items[k];
    while (!gloss.empty() && gloss.front() == '(' && gloss.find(") ") != std::string_view::npos)
      gloss.remove_prefix(gloss.find(") ") + 2);
    const bool plain = gloss.find('(') == std::string_view::npos;
    const auto weight = static_cast<unsigned char>(
        (e.common ? kReversedCommon : kReversedOther) + (plain ? kPlainGloss : 0) +
        (first_of_sense && plain ? kFirstOfSense : 0) + (first_sense ? kInFirstSense : 0) +
        (k == 0 && e.common && plain ? kOpensCommonRecord : 0) + (k == 0 && e.items.size() <= 2 ? kFewGlosses : 0) +
        (k < e.item_field.size() && e.item_field[k] ? kInField : 0));
    const std::uint32_t block =
        add_block(run, {{first, note, static_cast<unsigned char>(parts | kFromReversed), weight, {}}}, first, where);
    if (block == MergedDictionary::kNone) {
      run.report.note(Note::kEmptyMeaning, where, first);
      return;
    }
    any = true;
    add_head(run, head, block, parts, e.common, where);
  }
  if (!any && e.items.empty()) run.report.note(Note::kEmptyMeaning, where, first);
}

// Headwords of several words carry no code in append_line, so their parts do not count here. The
// two tests for '+' have to agree.
bool uses_part_codes(const MergedDictionary& d) {
  for (const Head& h : d.heads) {
    if (h.parts == 0) continue;
    const std::string_view w = head_word(d, h);
    if (w.find('+') == std::string_view::npos) return true;
  }
  return false;
}

namespace {

struct Ranked {
  std::string_view text;
  std::string_view note;  // shown beside it in parentheses, or empty
  std::uint32_t score;
  unsigned char parts;
  std::string_view form;  // a Japanese headword's part mark, or empty
  bool agreed = false;    // kAgreed was added
};

// Full-width katakana and the long-vowel mark only (Shift-JIS).
bool is_katakana(std::string_view sjis) {
  if (sjis.empty() || sjis.size() % 2 != 0) return false;
  for (std::size_t k = 0; k < sjis.size(); k += 2) {
    const auto a = static_cast<unsigned char>(sjis[k]);
    const auto b = static_cast<unsigned char>(sjis[k + 1]);
    if (!(a == 0x83 && b >= 0x40 && b <= 0x96) && !(a == 0x81 && b == 0x5B)) return false;
  }
  return true;
}

// An item with its note: "すべた (ugly woman)".
std::string_view shown_item(const Ranked& r) {
  if (r.note.empty()) return r.text;
  static std::string s;
  s.assign(r.text).append(" (").append(r.note).append(")");
  return s;
}

// The part bits as a mark's tag: the letters of the part code.
std::string_view part_tag(unsigned char parts) {
  static const std::array<std::string, 16> kTags = [] {
    std::array<std::string, 16> t;
    for (int bits = 0; bits < 16; ++bits)
      for (int b = 0; b < 4; ++b)
        if (bits & (1 << b)) t[static_cast<std::size_t>(bits)] += "nvad"[b];
    return t;
  }();
  return kTags[parts & 15];
}

// By falling score, ties in order of arrival. Most lines hold a few items,
// which an insertion sorts without the library's buffer.
void rank_items(std::vector<Ranked>& items) {
  const auto higher = [](const Ranked& a, const Ranked& b) { return a.score > b.score; };
  if (items.size() > 16) {
    std::stable_sort(items.begin(), items.end(), higher);
    return;
  }
  for (std::size_t k = 1; k < items.size(); ++k) {
    if (!higher(items[k], items[k - 1])) continue;
    const Ranked x = items[k];
    std::size_t j = k;
    for (; j > 0 && higher(x, items[j - 1]); --j) items[j] = items[j - 1];
    items[j] = x;
  }
}

// One line of the dictionary, line number line of the file, appended to out.
void append_line(const MergedDictionary& d, std::size_t head, bool part_codes, std::size_t line, Report& report,
                 std::string_view name, std::string& out) {
  const Head& h = d.heads[head];
  const std::string_view w = head_word(d, h);
  // "-" is the code of a word whose part of speech the source does not
  // give: no rule of the shipped rules file accepts it.
  std::array<char, 4> code_buf{};
  std::size_t code_len = 0;
  if (part_codes && w.find('+') == std::string_view::npos) {
    static constexpr char kLetters[] = "nvad";
    for (int b = 0; b < 4; ++b)
      if (h.parts & (1 << b)) code_buf[code_len++] = kLetters[b];
    if (code_len == 0) code_buf[code_len++] = '-';
  }
  const std::string_view code(code_buf.data(), code_len);
  // Separators: "word code meaning", or two blanks where the part field is
  // empty in a dictionary with part codes.
  std::size_t used = w.size() + 1 + (part_codes ? code.size() + 1 : 0) + 2;

  // Kept from line to line, so that a line takes no new memory.
  static std::vector<const Ref*> refs;
  refs.clear();
  bool ranked = true;
  for (std::uint32_t r = h.first; r != MergedDictionary::kNone; r = d.refs[r].next) {
    if (!refs.empty() && d.refs[r].rank < refs.back()->rank) ranked = false;
    refs.push_back(&d.refs[r]);
  }
  if (!ranked) std::stable_sort(refs.begin(), refs.end(), [](const Ref* a, const Ref* b) { return a->rank < b->rank; });

  // A verb takes the verbal nouns (n,vs) of its nouns in -ion, -ation and
  // -ing: a reversed dictionary glosses 圧縮 as "compression" only, though
  // it is what "compress" means.
  const std::size_t own_refs = refs.size();
  if ((h.parts & kVerb) && w.size() >= 3 && w.find('+') == std::string_view::npos) {
    static std::string noun;
    const std::string_view stem = w.back() == 'e' ? w.substr(0, w.size() - 1) : w;
    for (const std::string_view suffix : {"ion", "ation", "ing"}) {
      noun.assign(stem).append(suffix);
      const std::uint32_t k = find_head(d, noun);
      if (k == MergedDictionary::kNone) continue;
      for (std::uint32_t r = d.heads[k].first; r != MergedDictionary::kNone; r = d.refs[r].next)
        refs.push_back(&d.refs[r]);
    }
  }

  // Every item once, ranked: each record that gives it adds its weight,
  // so a translation that several senses and sources agree on comes first;
  // ties keep the order of arrival.
  static std::vector<Ranked> ranked_items;
  ranked_items.clear();
  for (std::size_t ri = 0; ri < refs.size(); ++ri) {
    const Ref* r = refs[ri];
    const bool lent = ri >= own_refs;  // a verbal noun's
    std::size_t p = r->block;
    while (static_cast<unsigned char>(d.blocks[p]) != 0) {
      const std::size_t n = static_cast<unsigned char>(d.blocks[p]);
      const std::string_view item(d.blocks.data() + p + 3, n);
      const auto parts = static_cast<unsigned char>(d.blocks[p + 1]);
      const auto weight = static_cast<unsigned char>(d.blocks[p + 2]);
      const std::size_t note_len = static_cast<unsigned char>(d.blocks[p + 3 + n]);
      const std::string_view note(d.blocks.data() + p + 4 + n, note_len);
      const std::size_t form_len = static_cast<unsigned char>(d.blocks[p + 4 + n + note_len]);
      const std::string_view form(d.blocks.data() + p + 5 + n + note_len, form_len);
      p += 5 + n + note_len + form_len;
      if (lent && ((parts & kFromReversed) == 0 || (parts & kVerb) == 0)) continue;
      auto same =
          std::find_if(ranked_items.begin(), ranked_items.end(), [&](const Ranked& x) { return x.text == item; });
      if (same != ranked_items.end()) {
        ++report.duplicates;
        same->score += weight;
        same->parts |= parts;
        if (!same->agreed && (same->parts & (kFromForward | kFromReversed)) == (kFromForward | kFromReversed)) {
          same->score += kAgreed;
          same->agreed = true;
        }
        // An item that some record gives plainly needs no note.
        if (note.empty()) same->note = {};
        if (same->form.empty()) same->form = form;
        continue;
      }
      ranked_items.push_back({item, note,
                              weight + ((parts & kFromReversed) && is_katakana(item) ? std::uint32_t{kKatakana} : 0u),
                              parts, form, false});
    }
  }
  rank_items(ranked_items);

  // Part marks only where the items differ in part: a line of one part
  // reads as it always has.
  const bool phrase = w.find('+') != std::string_view::npos;
  auto marks_needed = [&](std::size_t n) {
    if (!part_codes || phrase) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((ranked_items[k].parts & kPartBits) != (ranked_items[0].parts & kPartBits)) return true;
    return false;
  };
  // A Japanese headword's line is marked where an item has a form: the
  // Japanese rules check the base form's part in them.
  auto forms_in = [&](std::size_t n) {
    for (std::size_t k = 0; k < n; ++k)
      if (!ranked_items[k].form.empty()) return true;
    return false;
  };
  const bool formed = !part_codes && forms_in(ranked_items.size());
  const bool marked = formed || marks_needed(ranked_items.size());
  auto tag_of = [formed](const Ranked& item) { return formed ? item.form : part_tag(item.parts); };
  MarkedItems at;
  std::size_t taken = 0, cut = 0;
  for (const Ranked& item : ranked_items) {
    const std::string_view text = shown_item(item);
    const std::size_t need = marked ? marked_item_size(at, tag_of(item), text) : text.size() + (taken == 0 ? 0 : 1);
    if (cut > 0 || taken == kMaxItems || used + need > kMaxLine) {
      ++cut;
      continue;
    }
    if (marked) {
      static std::string scratch;
      scratch.clear();
      append_marked_item(scratch, at, tag_of(item), text);
    }
    ++taken;
    used += need;
  }
  if (cut) {
    const bool example = report.notes[static_cast<std::size_t>(Note::kCut)].examples.size() < 5;
    report.note(Note::kCut, at_line(name, line), example ? sjis_to_utf8(w) : std::string(), cut);
  }
  out.append(w);
  out += ' ';
  if (part_codes) {
    out += code;
    out += ' ';
  }
  MarkedItems writing;
  const bool marks = formed ? forms_in(taken) : marked && marks_needed(taken);
  for (std::size_t k = 0; k < taken; ++k) {
    const Ranked& item = ranked_items[k];
    if (marks) {
      append_marked_item(out, writing, tag_of(item), shown_item(item));
    } else {
      if (k) out += ',';
      out.append(shown_item(item));
    }
  }
  out += "\r\n";
  ++report.written;
}

}  // namespace

bool write_dictionary(const MergedDictionary& d, Report& report, std::string_view name,
                      const std::function<bool(std::string_view)>& sink) {
  const bool parts = uses_part_codes(d);
  const std::size_t base = report.written;
  std::string out;
  for (std::size_t h = 0; h < d.heads.size(); ++h) {
    append_line(d, h, parts, base + h + 1, report, name, out);
    if (out.size() >= (1 << 16) || h + 1 == d.heads.size()) {
      if (!sink(out)) return false;
      out.clear();
    }
  }
  return true;
}

}  // namespace importer
