// Shift-JIS character boundaries: the one definition for the whole tree.
#pragma once
#include <cstddef>
#include <string_view>

namespace sjis {

inline bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A byte that can follow a lead byte as its second byte.
inline bool is_trail_byte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Length (1 or 2) of the character that starts at text[i], i < n. A lead
// byte at the very end is a character of its own.
inline size_t char_len(const char* text, size_t n, size_t i) {
  return is_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < n ? 2 : 1;
}
inline size_t char_len(std::string_view s, size_t i) { return char_len(s.data(), s.size(), i); }

// The longest prefix of text[0, n) of at most limit bytes that ends at a
// character boundary.
inline size_t fit_chars(const char* text, size_t n, size_t limit) {
  size_t k = 0;
  while (k < n) {
    const size_t step = char_len(text, n, k);
    if (k + step > limit) break;
    k += step;
  }
  return k;
}

}  // namespace sjis
