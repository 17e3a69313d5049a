// The rules file: one rule a line, up to six tab-separated fields, the last
// ended by the line end. Lines are read in pieces of at most 79 bytes.
// A line end of LF alone counts as CR LF, so a file written on Linux keeps
// its last field.
#include "addin/forms/read_syn.h"

#include <array>

#include "addin/state/bounded_text.h"

namespace addin::forms {

namespace {

constexpr int kFields = 6;

using Piece = std::array<char, kSynLineBytes + 1>;

// Reads up to 79 bytes, through the first LF. Returns the bytes read.
size_t read_piece(std::FILE* fp, Piece& piece) {
  size_t n = 0;
  while (n < kSynLineBytes) {
    const int c = std::getc(fp);
    if (c == EOF) break;
    piece[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  piece[n] = '\0';
  return n;
}

bool is_blank_line(const Piece& p, size_t n) {
  return (n == 2 && p[0] == '\r' && p[1] == '\n') || (n == 1 && p[0] == '\n');
}

// A CR, or an LF that has no CR before it, ends a line.
bool is_line_end(const Piece& p, size_t k) { return p[k] == '\r' || (p[k] == '\n' && (k == 0 || p[k - 1] != '\r')); }

// Stores field number f (from 0), cut to the field's width.
void store_field(SynInfo& s, int f, const char* text, size_t n) {
  switch (f) {
    case 0:
      copy_bounded(s.pSufPre, text, n);
      break;
    case 1:
      copy_bounded(s.pOrgPart, text, n);
      break;
    case 2:
      copy_bounded(s.pSufWord, text, n);
      break;
    case 3:
      // "_" (or anything that begins with it) stands for no replacement.
      if (n > 0 && text[0] == '_') n = 0;
      copy_bounded(s.pBchange, text, n);
      break;
    case 4:
      copy_bounded(s.pMean, text, n);
      break;
    default:
      copy_bounded(s.pAftPart, text, n);
      break;
  }
}

// Parses one piece into s. False when the line is dropped (its line end
// comes before any tab).
bool parse_piece(const Piece& p, size_t n, SynInfo& s) {
  int ended = 0;
  size_t start = 0;
  for (size_t k = 0; k < n && ended < kFields; ++k) {
    const bool tab = p[k] == '\t';
    if (!tab && !is_line_end(p, k)) continue;
    if (!tab && ended == 0) return false;
    store_field(s, ended, p.data() + start, k - start);
    ++ended;
    start = k + 1;
  }
  return true;
}

}  // namespace

int read_rule_table(std::FILE* fp_s, SynTable& table, int& suffix_lines) {
  Piece piece{};
  size_t rec = 0;
  while (rec < table.size()) {
    const size_t n = read_piece(fp_s, piece);
    if (n == 0 || is_blank_line(piece, n)) break;
    // Counted before parsing: a dropped heading line beginning with s counts.
    if (piece[0] == 's' || piece[0] == 'S') ++suffix_lines;
    if (parse_piece(piece, n, table[rec])) ++rec;
  }
  return static_cast<int>(rec);
}

void ReadSyn(std::FILE* fp_s, Rules& rules) { read_rule_table(fp_s, rules.SYNINFO, rules.Preno); }

}  // namespace addin::forms
