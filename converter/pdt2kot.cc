// Pdic one-line text to VAZORA: "head words /// m1 / m2" becomes
// "head+words", five blanks, "m1 ; m2", line by line.
#include <cstring>

#include "converter/article_move.h"
#include "converter/byte_scan.h"
#include "converter/conversion.h"

namespace converter {

namespace {

// Builds the VAZORA line for line[0..len) at dst; the result has len bytes.
// Every test looks at the line as read, not at what is already built.
void build_line(const char* line, std::size_t len, char* dst) {
  std::memcpy(dst, line, len);
  // The separator is the first blank followed by "///"; the blanks met
  // before it are those of the headword (all of them when there is none).
  bool before_separator = true;
  std::size_t taken = 0;  // bytes before this went into a "///"
  for_each_of(line, len, ' ', '/', [&](std::size_t i) {
    if (line[i] == ' ') {
      if (before_separator) {
        if (len - i >= 4 && line[i + 1] == '/' && line[i + 2] == '/' && line[i + 3] == '/')
          before_separator = false;
        else
          dst[i] = '+';
      }
    } else if (i >= taken) {
      if (len - i >= 3 && line[i + 1] == '/' && line[i + 2] == '/') {
        dst[i] = dst[i + 1] = dst[i + 2] = ' ';
        taken = i + 3;
      } else if (i > 0 && line[i - 1] == ' ' && i + 1 < len && line[i + 1] == ' ') {
        dst[i] = ';';
      }
    }
    return true;
  });
}

// Room in the output for a line held as a block, which is written whole.
constexpr std::size_t kBlockRoom = Block<8>::kSize;

// build_line for a line that ends within the block b that holds it, after
// Pw2Tw; writes the result to dst and returns its length.
template <int N>
std::size_t build_block_line(const char* line, std::size_t len, Block<N> b, char* dst) {
  using M = Mask<N>;
  len = Pw2Tw_block(line, len, bits(equal_to(b, ',')) & low_bits<M>(len), b);
  const Block<N> sp = equal_to(b, ' '), sl = equal_to(b, '/');
  const M in_line = low_bits<M>(len);
  const M sl_bits = bits(sl) & in_line;
  if (sl_bits & sl_bits >> 1 & sl_bits >> 2 & sl_bits >> 3) {
    // Four slashes in a row: which three go together is settled left to
    // right, as the byte-wise build does it.
    char copy[Block<N>::kSize];
    store_block(copy, b);
    build_line(copy, len, dst);
    return len;
  }
  // Bit i of m >> k stands for byte i + k.
  const M separator = bits(sp) & sl_bits >> 1 & sl_bits >> 2 & sl_bits >> 3;
  flip(b, sp & before<N>(separator ? lowest(separator) : len), ' ' ^ '+');
  // A '/' between two blanks is never one of a "///".
  flip(b, sl & from_previous(sp) & from_next(sp), '/' ^ ';');
  store_block(dst, b);
  for (M triple = sl_bits & sl_bits >> 1 & sl_bits >> 2; triple; triple &= triple - 1)
    std::memcpy(dst + lowest(triple), "   ", 3);
  return len;
}

}  // namespace

ConvResult PdT2Kot(Conversion& c) {
  std::uint32_t counter = 0;
  while (!c.in.eof && !c.out.failed) {
    if (counter % 500 == 0) show_progress(c, "%s => %s  WordNo = %7lu", counter);
    ++counter;
    char* line = nullptr;
    std::size_t len = 0;
    if (Block<4> b; next_block_line(c.in, line, len, b)) {
      c.out.fill += build_block_line(line, len, b, reserve(c.out, kBlockRoom));
      continue;
    }
    if (Block<8> b; next_block_line(c.in, line, len, b)) {
      c.out.fill += build_block_line(line, len, b, reserve(c.out, kBlockRoom));
      continue;
    }
    if (!next_line(c.in, line, len)) continue;  // the final read: nothing to write
    len = Pw2Tw(line, len);
    build_line(line, len, reserve(c.out, len));
    c.out.fill += len;
  }
  if (c.in.failed) return ConvResult::kReadFailed;
  return flush(c.out) ? ConvResult::kDone : ConvResult::kWriteFailed;
}

}  // namespace converter
