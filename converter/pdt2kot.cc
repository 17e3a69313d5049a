// Pdic one-line text to VAZORA: "head words /// m1 / m2" becomes
// "head+words", five blanks, "m1 ; m2", line by line.
#include <cstring>

#include "converter/conversion.h"

namespace converter {

namespace {

// Position of the first blank that is followed by "///"; len when none, so
// that every blank lies before it.
std::size_t separator_position(const char* line, std::size_t len) {
  const char* end = line + len;
  for (const char* b = line; b < end; ++b) {
    b = static_cast<const char*>(std::memchr(b, ' ', end - b));
    if (!b) break;
    if (end - b >= 4 && b[1] == '/' && b[2] == '/' && b[3] == '/') return b - line;
  }
  return len;
}

// Writes the rewriting of one slash at line[i] to dst; returns how many
// bytes of the line it took. The neighbours are those of the line as read.
std::size_t rewrite_slash(const char* line, std::size_t len, std::size_t i, char* dst) {
  if (i + 3 <= len && line[i + 1] == '/' && line[i + 2] == '/') {
    dst[0] = dst[1] = dst[2] = ' ';
    return 3;
  }
  const bool spaced = i > 0 && line[i - 1] == ' ' && i + 1 < len && line[i + 1] == ' ';
  dst[0] = spaced ? ';' : '/';
  return 1;
}

// Builds the VAZORA line for line[0..len) at dst; the result has len bytes.
void build_line(const char* line, std::size_t len, char* dst) {
  const std::size_t sep = separator_position(line, len);
  std::size_t i = 0;
  for (; i < sep; ++i) {  // the headword: short, byte by byte
    const char b = line[i];
    if (b == ' ') {
      dst[i] = '+';
    } else if (b == '/') {
      const std::size_t took = rewrite_slash(line, len, i, dst + i);
      i += took - 1;
    } else {
      dst[i] = b;
    }
  }
  // The meanings: copied in runs between slashes.
  while (i < len) {
    const char* s = static_cast<const char*>(std::memchr(line + i, '/', len - i));
    const std::size_t run = (s ? s - line : len) - i;
    std::memcpy(dst + i, line + i, run);
    i += run;
    if (i < len) i += rewrite_slash(line, len, i, dst + i);
  }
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
