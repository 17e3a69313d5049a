// Pdic one-line text to VAZORA: "head words /// m1 / m2" becomes
// "head+words", five blanks, "m1 ; m2", line by line.
#include <cstring>

#include "converter/byte_scan.h"
#include "converter/conversion.h"

namespace converter {

namespace {

// Builds the VAZORA line for line[0..len) at dst; the result has len bytes.
// Every test looks at the line as read, not at what is already built.
void build_line(const char* line, std::size_t len, char* dst) {
  copy_bytes(dst, line, len);
  // The separator is the first blank followed by "///". A blank before it is
  // never the first byte of a "///" or a '/' taken by one, so one pass over
  // the slashes finds it.
  std::size_t separator = len;  // none: every blank lies before it
  std::size_t taken = 0;        // bytes before this went into a "///"
  for_each_of(line, len, '/', '/', [&](std::size_t i) {
    if (i < taken) return true;
    const bool blank_before = i > 0 && line[i - 1] == ' ';
    if (len - i >= 3 && line[i + 1] == '/' && line[i + 2] == '/') {
      if (blank_before && separator == len) separator = i - 1;
      std::memcpy(dst + i, "   ", 3);
      taken = i + 3;
    } else if (blank_before && i + 1 < len && line[i + 1] == ' ') {
      dst[i] = ';';
    }
    return true;
  });
  // The headword's blanks.
  for_each_of(line, separator, ' ', ' ', [&](std::size_t i) {
    dst[i] = '+';
    return true;
  });
}

}  // namespace

ConvResult PdT2Kot(Conversion& c) {
  std::uint32_t counter = 0;
  while (!c.in.eof && !c.out.failed) {
    if (counter % 500 == 0) show_progress(c, "%s => %s  WordNo = %7lu", counter);
    ++counter;
    char* line = nullptr;
    std::size_t len = 0;
    if (!next_line(c.in, line, len)) continue;  // the final read: nothing to write
    if (is_end_mark(line, len)) break;
    len = Pw2Tw(line, len);
    build_line(line, len, reserve(c.out, len));
    c.out.fill += len;
  }
  if (c.in.failed) return ConvResult::kReadFailed;
  return flush(c.out) ? ConvResult::kDone : ConvResult::kWriteFailed;
}

}  // namespace converter
