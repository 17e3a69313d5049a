// Bounded copies of Shift-JIS text: never past the buffer, never between
// the two bytes of a double-byte character.
#pragma once
#include <cstddef>

namespace addin::dict {

inline bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length of the longest prefix of text (len bytes) that holds whole
// characters and is at most cap bytes.
inline size_t whole_chars(const char* text, size_t len, size_t cap) {
  size_t k = 0;
  while (k < len) {
    const size_t w = is_lead_byte(static_cast<unsigned char>(text[k])) ? 2 : 1;
    if (k + w > cap || k + w > len) break;
    k += w;
  }
  return k;
}

// Appends the NUL-terminated text to buf (size bytes, at holding used
// bytes of text), cut to fit at a character boundary; buf stays terminated.
void bounded_append(char* buf, size_t size, size_t at, const char* text);

}  // namespace addin::dict
