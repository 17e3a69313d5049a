/*
 * Collects what an import refused or changed and prints the summary. Both note overloads add to
 * one counter per kind and keep up to five examples; print_report then walks those counters beside
 * kNoteTexts, paired by index. Source text is cleaned by printable on its way to the terminal: an
 * example's text when note stores it, its place only when it is printed.
 */
#include "converter/import/report.h"

#include "converter/import/sjis_text.h"

namespace importer {

namespace {

// Entries pair with Note by position alone. A table shorter than kCount still compiles and leaves
// a null what, so a new Note needs its text at the same place.
struct NoteText {
  const char* what;
  bool refusal;  // the records are not in the dictionary
};

// In the order of enum Note.
constexpr std::array<NoteText, static_cast<std::size_t>(Note::kCount)> kNoteTexts = {{
    {"headword holds a character Shift-JIS cannot hold", true},
    {"headword of 240 bytes or more", true},
    {"empty headword", true},
    {"empty meaning", true},
    {"headword holds a character the add-in's word capture stops at, so it is never looked up", true},
    {"record not in the format", true},
    {"offset or size past the end of the data file", true},
    {"no plain-text or HTML data", true},
    {"dictionary full (mirka indexes at most 499,998 lines)", true},
    {"record of more than 1 MB in the source (a line holds 1,599 bytes)", true},
    {"meaning items dropped: a pronunciation, or a character Shift-JIS cannot hold", false},
    {"meaning items longer than 239 bytes, shortened", false},
    {"meaning items left out to keep a line within 1,599 bytes and 40 items", false},
    {"meanings read only as far as their first 6,396 bytes, four times what a line holds", false},
}};

}  // namespace

void Report::note(Note n, std::string_view where, std::string_view text, std::size_t count) {
  NoteCount& c = notes[static_cast<std::size_t>(n)];
  c.count += count;
  if (c.examples.size() < 5) c.examples.push_back({std::string(where), printable(text)});
}

// Builds the "file:line" string only while an example is still wanted. The other overload adds the
// count itself, hence the else: counting before the branch would count twice.
void Report::note(Note n, Where where, std::string_view text, std::size_t count) {
  NoteCount& c = notes[static_cast<std::size_t>(n)];
  if (c.examples.size() < 5)
    note(n, at_line(where.file, where.line), text, count);
  else
    c.count += count;
}

std::string at_line(std::string_view file, std::size_t line) { return std::string(file) + ":" + std::to_string(line); }

// The limit is tested before each character and none is split, so out may pass max: at 59 of 60
// bytes a three-byte character makes 62, and "..." 65.
std::string printable(std::string_view s, std::size_t max) {
  std::string out;
  std::size_t i = 0;
  while (i < s.size() && out.size() < max) {
    char32_t cp;
    const std::size_t n = next_char(s, i, cp);
    // A length of 1 tells a failed decode from a real U+FFFD in the source, which takes three
    // bytes and is shown as it is.
    const bool bad = (cp == 0xFFFD && n == 1) || cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) || cp == 0x2028 ||
                     cp == 0x2029;
    if (bad) {
      for (std::size_t k = 0; k < n; ++k) {
        char hex[8];
        // Without the cast a negative char would be widened and print as ffffffNN, too long for
        // hex.
        std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(s[i + k]));
        out += hex;
      }
    } else {
      out.append(s.data() + i, n);
    }
    i += n;
  }
  if (i < s.size()) out += "...";
  return out;
}

void print_report(const Report& r, std::string_view destination, std::FILE* err) {
  const std::string dest = printable(destination, 200);
  std::fprintf(err, "lexmap import: %s: %zu lines written from %zu records\n", dest.c_str(), r.written, r.records);
  std::fprintf(err, "  %zu records merged into the line of an earlier record of their headword\n", r.merged);
  std::fprintf(err, "  %zu meaning items dropped as already on their line\n", r.duplicates);
  if (r.skipped_glosses)
    std::fprintf(err, "  %zu glosses not made headwords (not a word or a phrase of up to three words)\n",
                 r.skipped_glosses);
  // Summed in a pass of its own because the total is printed ahead of the kinds.
  std::size_t refused = 0;
  for (std::size_t k = 0; k < r.notes.size(); ++k)
    if (kNoteTexts[k].refusal) refused += r.notes[k].count;
  std::fprintf(err, "  %zu records refused\n", refused);
  for (std::size_t k = 0; k < r.notes.size(); ++k) {
    const NoteCount& c = r.notes[k];
    if (c.count == 0) continue;
    std::fprintf(err, "  %s%zu %s\n", kNoteTexts[k].refusal ? "refused: " : "", c.count, kNoteTexts[k].what);
    for (const Example& e : c.examples)
      std::fprintf(err, "      %s: %s\n", printable(e.where, 200).c_str(), e.text.c_str());
  }
}

}  // namespace importer
