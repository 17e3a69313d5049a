// Pdic standard text to VAZORA: lines alternate headword, meaning; each pair
// becomes "head+words", TAB, the meanings with " / " written " ; ".
#include <cstring>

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
  copy_bytes(dst, line, len);
  for_each_of(line, len, '/', '/', [&](std::size_t i) {
    if (i > 0 && i + 1 < len && line[i - 1] == ' ' && line[i + 1] == ' ') dst[i] = ';';
    return true;
  });
}

}  // namespace

ConvResult PdS2Kot(Conversion& c) {
  std::uint32_t counter = 0;
  std::size_t head_len = 0;  // headword and TAB in str_t
  while (!c.in.eof && !c.out.failed) {
    char* line = nullptr;
    std::size_t len = 0;
    if (!next_line(c.in, line, len)) continue;  // the end: the loop stops
    if (is_end_mark(line, len)) break;
    if (counter % 1000 == 0) show_progress(c, "%s => %s  WordNo =%7lu", counter / 2);
    if (counter % 2 == 0) {
      len -= line_end_size(line, len);
      char* head = c.str_t.data();
      len = Pw2Tw_copy(head, line, len);  // len <= 1599: the TAB still fits
      for_each_of(head, len, ' ', ' ', [&](std::size_t i) {
        head[i] = '+';
        return true;
      });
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
