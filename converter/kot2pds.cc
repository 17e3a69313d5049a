// VAZORA to Pdic standard text: each record becomes a headword line in Pdic
// notation and a meaning line with ';' written as " / ".
#include <cstring>
#include <string_view>

#include "converter/byte_scan.h"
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
  std::size_t from = 0;  // first byte not yet copied
  for_each_of(m, len, ';', ';', [&](std::size_t i) {
    copy_bytes(d, m + from, i - from);
    d += i - from;
    const bool before = i > 0 && m[i - 1] == ' ';
    const bool after = i + 1 < len && m[i + 1] == ' ';
    const std::string_view w = kSemicolon[before][after];
    copy_bytes(d, w.data(), w.size());
    d += w.size();
    from = i + 1;
    return true;
  });
  copy_bytes(d, m + from, len - from);
  d += len - from;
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
    std::size_t i = body;
    for_each_of(line, body, ' ', '\t', [&](std::size_t at) {
      i = at;
      return false;
    });
    // The headword line is built in place in the output, with the room
    // Tw2Pw needs.
    bool part = true;  // a single word carries a part-of-speech field
    char* str_e = reserve(c.out, i + 3);
    copy_bytes(str_e, line, i);
    for_each_of(line, i, '+', '+', [&](std::size_t at) {
      str_e[at] = ' ';
      part = false;
      return true;
    });
    const std::size_t head = Tw2Pw(str_e, i, i + 1);
    str_e[head] = '\r';
    str_e[head + 1] = '\n';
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
