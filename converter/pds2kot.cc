// Pdic standard text to VAZORA: lines alternate headword, meaning; each pair
// becomes "head+words", TAB, the meanings with " / " written " ; ".
#include <cstring>

#include "converter/article_move.h"
#include "converter/byte_scan.h"
#include "converter/conversion.h"

namespace converter {

namespace {

// The line's own line end, CR LF or LF alone; none on a last line or piece.
std::size_t line_end_size(const char* line, std::size_t len) {
  if (len >= 2 && line[len - 2] == '\r' && line[len - 1] == '\n') return 2;
  if (len >= 1 && line[len - 1] == '\n') return 1;
  return 0;
}

// Copies the meaning line to dst, turning each '/' between two blanks of the
// line as read into ';'.
void copy_meaning(char* dst, const char* line, std::size_t len) {
  std::memcpy(dst, line, len);
  for_each_of(line, len, '/', '/', [&](std::size_t i) {
    if (i > 0 && i + 1 < len && line[i - 1] == ' ' && line[i + 1] == ' ') dst[i] = ';';
    return true;
  });
}

// The headword line held in b, which ends in LF, rewritten into str_t with
// its TAB; returns the length of both.
template <int N>
std::size_t headword_block(Conversion& c, const char* line, std::size_t len, Block<N> b) {
  len -= len >= 2 && line[len - 2] == '\r' ? 2 : 1;
  len = Pw2Tw_block(line, len, bits(equal_to(b, ',')) & low_bits<Mask<N>>(len), b);
  flip(b, equal_to(b, ' '), ' ' ^ '+');
  store_block(c.str_t.data(), b);
  c.str_t[len] = '\t';
  return len + 1;
}

// Writes str_t's headword and TAB and then the meaning line held in b,
// which ends in LF.
template <int N>
void meaning_block(Conversion& c, std::size_t head_len, std::size_t len, Block<N> b) {
  char* dst = reserve(c.out, head_len + Block<N>::kSize);
  if (head_len <= Block<4>::kSize)
    store_block(dst, load_block<4>(c.str_t.data()));
  else
    std::memcpy(dst, c.str_t.data(), head_len);
  const Block<N> sp = equal_to(b, ' ');
  flip(b, equal_to(b, '/') & from_previous(sp) & from_next(sp), '/' ^ ';');
  store_block(dst + head_len, b);
  c.out.fill += head_len + len;
}

}  // namespace

ConvResult PdS2Kot(Conversion& c) {
  std::uint32_t counter = 0;
  std::size_t head_len = 0;  // headword and TAB in str_t
  while (!c.in.eof && !c.out.failed) {
    char* line = nullptr;
    std::size_t len = 0;
    const bool even = counter % 2 == 0;
    Block<4> b4;
    Block<8> b8;
    const int held = next_block_line(c.in, line, len, b4) ? 4 : next_block_line(c.in, line, len, b8) ? 8 : 0;
    if (held == 0 && !next_line(c.in, line, len)) continue;  // the end: the loop stops
    if (counter % 1000 == 0) show_progress(c, "%s => %s  WordNo =%7lu", counter / 2);
    if (held == 4) {
      if (even)
        head_len = headword_block(c, line, len, b4);
      else
        meaning_block(c, head_len, len, b4);
    } else if (held == 8) {
      if (even)
        head_len = headword_block(c, line, len, b8);
      else
        meaning_block(c, head_len, len, b8);
    } else if (even) {
      len -= line_end_size(line, len);
      len = Pw2Tw(line, len);
      for_each_of(line, len, ' ', ' ', [&](std::size_t i) {
        line[i] = '+';
        return true;
      });
      copy_bytes(c.str_t.data(), line, len);  // len <= 1599: the TAB still fits
      c.str_t[len] = '\t';
      head_len = len + 1;
    } else {
      char* dst = reserve(c.out, head_len + len);
      copy_bytes(dst, c.str_t.data(), head_len);
      copy_meaning(dst + head_len, line, len);
      c.out.fill += head_len + len;
    }
    ++counter;
  }
  if (counter % 2 == 1) {
    // A headword without its meaning line, also when it lacks its line end.
    put(c.out, c.str_t.data(), head_len);
    put(c.out, "?", 1);
  }
  if (c.in.failed) return ConvResult::kReadFailed;
  return flush(c.out) ? ConvResult::kDone : ConvResult::kWriteFailed;
}

}  // namespace converter
