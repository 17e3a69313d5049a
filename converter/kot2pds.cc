// VAZORA to Pdic standard text: each record becomes a headword line in Pdic
// notation and a meaning line with ';' written as " / ".
#include <cstring>

#include "converter/byte_scan.h"
#include "converter/conversion.h"

namespace converter {

namespace {

bool is_separator(char b) { return b == ' ' || b == '\t'; }

// An empty line, CR LF or LF alone, is skipped without being counted.
bool is_empty_line(const char* line, std::size_t len) {
  return (len == 2 && line[0] == '\r' && line[1] == '\n') || (len == 1 && line[0] == '\n');
}

// The line without its line end (CR LF or LF), which is never part of the
// headword or the part-of-speech field.
std::size_t body_size(const char* line, std::size_t len) {
  if (len >= 1 && line[len - 1] == '\n') --len;
  if (len >= 1 && line[len - 1] == '\r') --len;
  return len;
}

// Writes the meaning line for m[0..len), each ';' as " / " less the blanks
// that stand next to it already in the meaning as read ('a;b', 'a ;b', 'a; b'
// and 'a ; b' all become 'a / b'). A ';' may grow to three bytes, so room for
// the whole line is taken at once.
void write_meaning(LineWriter& out, const char* m, std::size_t len) {
  char* dst = reserve(out, 3 * len);
  char* d = dst;
  std::size_t from = 0;  // first byte not yet copied
  for_each_of(m, len, ';', ';', [&](std::size_t i) {
    copy_bytes(d, m + from, i - from);
    d += i - from;
    d -= i > 0 && m[i - 1] == ' ';  // over the blank already written
    std::memcpy(d, " / ", 3);
    d += 3 - (i + 1 < len && m[i + 1] == ' ');  // the blank after comes with the rest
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
    if (got && is_empty_line(line, len)) continue;
    if (!got || is_end_mark(line, len)) break;
    if (counter % 500 == 0) show_progress(c, "%s => %s  WordNo =%7lu", counter);
    ++counter;

    const std::size_t body = body_size(line, len);
    std::size_t i = find_first_of(line, body, ' ', '\t');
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
