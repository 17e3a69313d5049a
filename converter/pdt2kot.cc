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

}  // namespace

ConvResult PdT2Kot(Conversion& c) {
  std::uint32_t counter = 0;
  while (!c.in.eof && !c.out.failed) {
    if (counter % 500 == 0) show_progress(c, "%s => %s  WordNo = %7lu", counter);
    ++counter;
    char* line = nullptr;
    std::size_t len = 0;
    if (!next_line(c.in, line, len)) continue;  // the final read: nothing to write
    len = Pw2Tw(line, len);
    build_line(line, len, reserve(c.out, len));
    c.out.fill += len;
  }
  if (c.in.failed) return ConvResult::kReadFailed;
  return flush(c.out) ? ConvResult::kDone : ConvResult::kWriteFailed;
}

}  // namespace converter
