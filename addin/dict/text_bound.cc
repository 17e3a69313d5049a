// Bounded text copies.
#include "addin/dict/text_bound.h"

#include <cstring>

namespace addin::dict {

void bounded_append(char* buf, size_t size, size_t at, const char* text) {
  if (size == 0) return;
  if (at >= size) at = size - 1;
  // One byte is kept for the NUL: with size 8 and at 5, at most 2 bytes are copied.
  const size_t n = fit_chars(text, std::strlen(text), size - 1 - at);
  std::memcpy(buf + at, text, n);
  buf[at + n] = '\0';
}

}  // namespace addin::dict
