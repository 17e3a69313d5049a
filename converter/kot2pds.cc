// VAZORA to Pdic standard text: each record becomes a headword line in Pdic
// notation and a meaning line with ';' written as " / ".
#include <cstring>
#include <string_view>

#include "converter/byte_scan.h"
#include "converter/line_block.h"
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

// Room for a record held as a block: its headword line, and a meaning line
// where each ';' may grow to three bytes, with the slack of copy_runs.
constexpr std::size_t kBlockRoom = 4 * Block<8>::kSize + 32;

// The leading form that begins the headword text[0..len), in Tw2Pw's order;
// null when none does.
const Article* leading_article(const char* text, std::size_t len) {
  for (const Article& a : kTw2PwOrder)
    if (starts_with(text, len, a.leading)) return &a;
  return nullptr;
}

// Converts the record held in b, which ends in LF, as the byte-wise path
// below does.
template <int N>
void record_block(Conversion& c, const char* line, std::size_t len, Block<N> b) {
  using M = Mask<N>;
  const std::size_t body = len - (len >= 2 && line[len - 2] == '\r' ? 2 : 1);
  const M in_body = low_bits<M>(body);
  const M separators = bits(equal_to(b, ' ') | equal_to(b, '\t')) & in_body;
  const std::size_t head = first_from(separators, 0, body);
  const Block<N> plus = equal_to(b, '+');
  const bool part = (bits(plus) & low_bits<M>(head)) == 0;

  // The headword line: '+' to blank, then Tw2Pw, which moves the words
  // after the leading form to the front.
  char* dst = reserve(c.out, kBlockRoom);
  flip(b, plus, '+' ^ ' ');
  store_block(dst, b);
  std::size_t n = head;
  if (const Article* a = leading_article(dst, head)) {
    const std::size_t lead = a->leading.size();
    Block<N> rest = load_block<N>(line + lead);
    flip(rest, equal_to(rest, '+'), '+' ^ ' ');
    store_block(dst, rest);
    for (std::size_t k = 0; k < a->trailing.size(); ++k) dst[head - lead + k] = a->trailing[k];
    n = head + 1;
  }
  dst[n] = '\r';
  dst[n + 1] = '\n';
  char* d = dst + n + 2;

  std::size_t i = first_from(~separators & in_body, head, body);
  if (part) i = first_from(~separators & in_body, first_from(separators, i, body), body);

  // The meaning line[i..len): each ';' becomes " / " less the blanks that
  // stand next to it already. The line as read is looked at, before the
  // headword's '+' became blanks.
  std::size_t from = i;
  for (M semis = bits(equal_to(b, ';')) & low_bits<M>(len) & ~low_bits<M>(i); semis; semis &= semis - 1) {
    const std::size_t at = lowest(semis);
    copy_short_run(d, line + from, at - from);
    d += at - from;
    d -= at > i && line[at - 1] == ' ';  // the blank already written stays
    std::memcpy(d, " /  ", 4);            // the fourth byte is written over
    d += 3 - (line[at + 1] == ' ');       // the blank after comes with the rest
    from = at + 1;
  }
  copy_runs(d, line + from, len - from);
  d += len - from;
  c.out.fill += d - dst;
}

}  // namespace

ConvResult Kot2PdS(Conversion& c) {
  std::uint32_t counter = 0;
  while (!c.in.eof && !c.out.failed) {
    char* line = nullptr;
    std::size_t len = 0;
    Block<4> b4;
    Block<8> b8;
    const int held = next_block_line(c.in, line, len, b4) ? 4 : next_block_line(c.in, line, len, b8) ? 8 : 0;
    const bool got = held != 0 || next_line(c.in, line, len);
    if (got && len == 2 && line[0] == '\r' && line[1] == '\n') continue;
    if (!got || (len == 1 && line[0] == '\x1a')) break;
    if (counter % 500 == 0) show_progress(c, "%s => %s  WordNo =%7lu", counter);
    ++counter;
    if (held == 4) {
      record_block(c, line, len, b4);
      continue;
    }
    if (held == 8) {
      record_block(c, line, len, b8);
      continue;
    }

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
