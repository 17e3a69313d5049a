#include "converter/import/merged_dictionary.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "converter/import/sjis_text.h"
#include "platform/text/key.h"
#include "platform/text/sjis.h"
#include "platform/text/words.h"

namespace importer {

namespace {

bool is_blank(char32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

bool is_ascii_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Blanks trimmed, inner runs of blanks turned into one '+'.
std::string join_words(std::string_view s) {
  std::string out;
  bool gap = false;
  // Most headwords are ASCII: byte by byte, the same as below.
  if (std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    out.reserve(s.size());
    for (const char c : s) {
      if (is_ascii_blank(c)) {
        gap = !out.empty();
        continue;
      }
      if (gap) out += '+';
      gap = false;
      out += c;
    }
    return out;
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
  return out;
}

// An item in Shift-JIS as the add-in can show it, appended to out: no
// control bytes, and the add-in's own marks (',' between items, ';' before a
// comment, '|' between dictionaries) in their full-width forms; blanks
// trimmed and runs of them made one. Returns the characters without a
// Shift-JIS form, written as "?".
std::size_t clean_item(std::string_view s, std::string& out) {
  static const std::uint16_t kComma = sjis_code(0xFF0C), kSemicolon = sjis_code(0xFF1B), kBar = sjis_code(0xFF5C);
  const std::size_t start = out.size();
  std::size_t bad = 0;
  bool gap = false;
  std::size_t i = 0;
  auto put = [&](std::uint16_t code) {
    if (gap) out += ' ';
    gap = false;
    if (code >= 0x100) out += static_cast<char>(code >> 8);
    out += static_cast<char>(code & 0xFF);
  };
  static const std::array<bool, 256> kPlain = [] {
    std::array<bool, 256> t{};
    for (int c = 0x21; c < 0x7F; ++c) t[c] = c != ',' && c != ';' && c != '|';
    return t;
  }();
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (kPlain[c] && (c != '/' || out.size() > start)) {
      // A run of bytes that stay as they are, single blanks between words
      // included.
      std::size_t j = i + 1;
      while (j < s.size() && (kPlain[static_cast<unsigned char>(s[j])] ||
                              (s[j] == ' ' && j + 1 < s.size() && kPlain[static_cast<unsigned char>(s[j + 1])])))
        ++j;
      if (gap) out += ' ';
      gap = false;
      out.append(s.data() + i, j - i);
      i = j;
      continue;
    }
    if (c < 0x80) {
      ++i;
      if (c <= 0x20 || c == 0x7F) {
        gap = out.size() > start;
      } else if (c == '/' && out.size() == start) {
        // would be read as a separator before the meaning
      } else if (c == ',') {
        put(kComma);
      } else if (c == ';') {
        put(kSemicolon);
      } else if (c == '|') {
        put(kBar);
      } else {
        if (gap) out += ' ';
        gap = false;
        out += static_cast<char>(c);
      }
      continue;
    }
    char32_t cp;
    i += next_char(s, i, cp);
    if (is_blank(cp) || cp < 0xA0) {
      gap = out.size() > start;
      continue;
    }
    const std::uint16_t code = sjis_code(cp);
    if (code == 0) {
      ++bad;
      put('?');
    } else {
      put(code);
    }
  }
  return bad;
}

std::uint32_t hash_bytes(std::string_view s) {
  std::uint32_t h = 2166136261u;
  for (unsigned char c : s) h = (h ^ c) * 16777619u;
  return h;
}

// The same as !join_words(s).empty(), without making it.
bool has_word(std::string_view s) {
  for (const char c : s) {
    if (static_cast<unsigned char>(c) >= 0x80) return !join_words(s).empty();
    if (!is_ascii_blank(c)) return true;
  }
  return false;
}

std::string_view head_word(const MergedDictionary& d, const Head& h) {
  return std::string_view(d.words).substr(h.word, h.len);
}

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
  if ((d.heads.size() + 1) * 2 > d.slots.size()) grow_slots(d, d.slots.empty() ? 1024 : d.slots.size() * 2);
  const std::size_t mask = d.slots.size() - 1;
  std::size_t s = hash & mask;
  while (d.slots[s].head != 0) {
    const std::uint32_t k = d.slots[s].head - 1;
    if (d.slots[s].hash == hash && head_word(d, d.heads[k]) == w) {
      added = false;
      return k;
    }
    s = (s + 1) & mask;
  }
  added = true;
  if (d.heads.size() >= kMaxLines) return MergedDictionary::kNone;
  const auto k = static_cast<std::uint32_t>(d.heads.size());
  d.heads.push_back({static_cast<std::uint32_t>(d.words.size()), static_cast<std::uint8_t>(w.size()), 0,
                     MergedDictionary::kNone, MergedDictionary::kNone, MergedDictionary::kNone});
  d.words.append(w);
  d.slots[s] = {k + 1, hash};
  return k;
}

// Offsets of blocks are 32-bit: past that the dictionary is full.
bool blocks_full(ImportRun& run, std::string_view first_head, Where where) {
  if (run.dict.blocks.size() < 0xFF000000u) return false;
  run.report.note(Note::kFull, where, first_head);
  return true;
}

// Appends a block of the items; returns its offset, or kNone when no item
// is left. Each item is written where the block holds it: its length byte,
// then its bytes. No more is kept than a line holds.
std::uint32_t add_block(ImportRun& run, const std::vector<std::string>& items, std::string_view first_head,
                        Where where) {
  std::string& blocks = run.dict.blocks;
  const auto start = static_cast<std::uint32_t>(blocks.size());
  for (std::size_t k = 0; k < items.size(); ++k) {
    const std::size_t at = blocks.size();
    blocks += '\0';
    const std::size_t bad = clean_item(items[k], blocks);
    std::size_t len = blocks.size() - at - 1;
    if (len == 0) {
      blocks.resize(at);
      continue;
    }
    const bool shortened = len > kMaxItem;
    if (shortened) {
      len = platform::text::fit_chars(blocks.data() + at + 1, len, kMaxItem);
      blocks.resize(at + 1 + len);
    }
    if (at + 1 + len - start > kMaxLine) {
      blocks.resize(at);
      run.report.note(Note::kCut, where, first_head, items.size() - k);
      break;
    }
    if (bad) run.report.note(Note::kReplaced, where, first_head, bad);
    if (shortened) run.report.note(Note::kShortened, where, first_head);
    blocks[at] = static_cast<char>(len);
  }
  if (blocks.size() == start) return MergedDictionary::kNone;
  blocks += '\0';
  return start;
}

// A headword (UTF-8) in Shift-JIS, appended to out; the kind of refusal
// when it cannot be carried, with the text to show. joined is set to the
// headword as written.
bool head_form(std::string_view raw, std::string& joined, std::string& out, Note& refusal) {
  joined = join_words(raw);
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
    run.report.note(refusal, where, refusal == Note::kEmptyHeadword ? raw : std::string_view(joined));
    return;
  }
  enter_head(run, sj, hash_bytes(sj), joined, block, parts, common, where);
}

bool is_word_byte(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '\'';
}

}  // namespace

void expect_heads(MergedDictionary& d, std::size_t n) {
  const std::size_t want = std::min(d.heads.size() + n, kMaxLines) * 2;
  std::size_t size = d.slots.empty() ? 1024 : d.slots.size();
  while (size < want) size *= 2;
  if (size > d.slots.size()) grow_slots(d, size);
}

bool capturable(std::string_view w) {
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
  ++d.records;
  ++run.report.records;
  d.record_merged = false;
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
    const std::uint32_t block = add_block(run, e.items, first, where);
    if (block == MergedDictionary::kNone) {
      run.report.note(Note::kEmptyMeaning, where, first);
      return;
    }
    for (const std::string& raw : e.heads) add_head(run, raw, block, e.parts, e.common, where);
    return;
  }
  // Reversed: the record's first headword is the meaning of each gloss.
  std::uint32_t block = MergedDictionary::kNone;
  bool any = false;
  for (std::size_t k = 0; k < e.items.size(); ++k) {
    const std::string head = reverse_headword(e.items[k]);
    if (head.empty()) {
      if (!e.items[k].empty()) ++run.report.skipped_glosses;
      continue;
    }
    if (block == MergedDictionary::kNone) {
      block = add_block(run, {first}, first, where);
      if (block == MergedDictionary::kNone) {
        run.report.note(Note::kEmptyMeaning, where, first);
        return;
      }
    }
    any = true;
    add_head(run, head, block, k < e.item_parts.size() ? e.item_parts[k] : e.parts, e.common, where);
  }
  if (!any && e.items.empty()) run.report.note(Note::kEmptyMeaning, where, first);
}

bool uses_part_codes(const MergedDictionary& d) {
  for (const Head& h : d.heads) {
    if (h.parts == 0) continue;
    const std::string_view w = head_word(d, h);
    if (w.find('+') == std::string_view::npos) return true;
  }
  return false;
}

namespace {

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
  static std::vector<std::string_view> kept;
  refs.clear();
  kept.clear();
  bool ranked = true;
  for (std::uint32_t r = h.first; r != MergedDictionary::kNone; r = d.refs[r].next) {
    if (!refs.empty() && d.refs[r].rank < refs.back()->rank) ranked = false;
    refs.push_back(&d.refs[r]);
  }
  if (!ranked) std::stable_sort(refs.begin(), refs.end(), [](const Ref* a, const Ref* b) { return a->rank < b->rank; });

  std::size_t cut = 0;
  for (const Ref* r : refs) {
    std::size_t p = r->block;
    while (static_cast<unsigned char>(d.blocks[p]) != 0) {
      const std::size_t n = static_cast<unsigned char>(d.blocks[p]);
      const std::string_view item(d.blocks.data() + p + 1, n);
      p += 1 + n;
      if (std::find(kept.begin(), kept.end(), item) != kept.end()) {
        ++report.duplicates;
        continue;
      }
      const std::size_t need = n + (kept.empty() ? 0 : 1);
      if (cut > 0 || kept.size() == kMaxItems || used + need > kMaxLine) {
        ++cut;
        continue;
      }
      kept.push_back(item);
      used += need;
    }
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
  for (std::size_t k = 0; k < kept.size(); ++k) {
    if (k) out += ',';
    out.append(kept[k]);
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
