// VAZORA to Pdic standard text: each record becomes a headword line in Pdic
// notation and a meaning line with ';' written as " / ".
#include <cstring>
#include <string_view>

#include "converter/conversion.h"

namespace converter {

namespace {

bool is_separator(char b) { return b == ' ' || b == '\t'; }

// What a ';' becomes, by [blank before][blank after] in the meaning as read.
constexpr std::string_view kSemicolon[2][2] = {{" / ", " /"}, {"/ ", "/"}};

// The line without its line end (CR LF or LF), which is never part of the
// headword or the part-of-speech field.
std::size_t body_size(const char* line, std::size_t len) {
  if (len >= 1 && line[len - 1] == '\n') --len;
  if (len >= 1 && line[len - 1] == '\r') --len;
  return len;
}

// Writes the meaning line for m[0..len); each ';' may grow to three bytes,
// so room for the whole line is taken at once.
void write_meaning(LineWriter& out, const char* m, std::size_t len) {
  char* dst = reserve(out, 3 * len);
  char* d = dst;
  std::size_t i = 0;
  while (i < len) {
    const char* s = static_cast<const char*>(std::memchr(m + i, ';', len - i));
    const std::size_t run = (s ? s - m : len) - i;
    std::memcpy(d, m + i, run);
    d += run;
    i += run;
    if (i == len) break;
    const bool before = i > 0 && m[i - 1] == ' ';
    const bool after = i + 1 < len && m[i + 1] == ' ';
    const std::string_view w = kSemicolon[before][after];
    std::memcpy(d, w.data(), w.size());
    d += w.size();
    ++i;
  }
  out.fill += d - dst;
}

}  // namespace

ConvResult Kot2PdS(Conversion& c) {
  std::uint32_t counter = 0;
  while (!c.in.eof && !c.out.failed) {
    char* line = nullptr;
    std::size_t len = 0;
    const bool got = next_line(c.in, line, len);
    if (got && len == 2 && line[0] == '\r' && line[1] == '\n') continue;
    if (!got || (len == 1 && line[0] == '\x1a')) break;
    if (counter % 500 == 0) show_progress(c, "%s => %s  WordNo =%7lu", counter);
    ++counter;

    const std::size_t body = body_size(line, len);
    bool part = true;
    std::size_t i = 0;
    for (; i < body && !is_separator(line[i]); ++i) {
      char b = line[i];
      if (b == '+') {
        b = ' ';
        part = false;
      }
      c.str_e[i] = b;
    }
    const std::size_t head = Tw2Pw(c.str_e.data(), i, c.str_e.size());
    char* dst = reserve(c.out, head + 2);
    std::memcpy(dst, c.str_e.data(), head);
    std::memcpy(dst + head, "\r\n", 2);
    c.out.fill += head + 2;

    while (i < body && is_separator(line[i])) ++i;
    if (part) {
      while (i < body && !is_separator(line[i])) ++i;
      while (i < body && is_separator(line[i])) ++i;
    }
    write_meaning(c.out, line + i, len - i);
  }
  if (c.in.failed) return ConvResult::kReadFailed;
  return flush(c.out) ? ConvResult::kDone : ConvResult::kWriteFailed;
}

}  // namespace converter
