// Shift-JIS character boundaries, shared by every bounded copy of the add-in.
#pragma once
#include <cstddef>

namespace addin {

inline bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The longest prefix of text[0, n) of at most limit bytes that ends at a
// character boundary. A lead byte at the very end is a character of its own.
inline size_t fit_chars(const char* text, size_t n, size_t limit) {
  size_t k = 0;
  while (k < n) {
    const size_t step = is_lead_byte(static_cast<unsigned char>(text[k])) && k + 1 < n ? 2 : 1;
    if (k + step > limit) break;
    k += step;
  }
  return k;
}

}  // namespace addin
