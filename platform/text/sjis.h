// Shift-JIS character boundaries: the one definition for the whole tree.
// Trail bytes overlap the lead range, so a boundary is known only from a
// scan that starts at a known one.
#pragma once
#include <cstddef>
#include <string_view>

namespace platform::text {

inline bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A byte that can follow a lead byte as its second byte.
inline bool is_trail_byte(unsigned char c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// Length (1 or 2) of the character that starts at text[i], i < n, as the
// add-in reads stored text: a lead byte takes the next byte, whatever it
// is. A lead byte at the very end is a character of its own.
inline size_t char_len(const char* text, size_t n, size_t i) {
  return is_lead_byte(static_cast<unsigned char>(text[i])) && i + 1 < n ? 2 : 1;
}
inline size_t char_len(std::string_view s, size_t i) { return char_len(s.data(), s.size(), i); }

// The longest prefix of text[0, n) of at most limit bytes that ends at a
// character boundary of char_len.
inline size_t fit_chars(const char* text, size_t n, size_t limit) {
  size_t k = 0;
  while (k < n) {
    const size_t step = char_len(text, n, k);
    if (k + step > limit) break;
    k += step;
  }
  return k;
}

// Bytes (1 or 2) of the character at s[i], i < s.size(), as the editor
// moves over text it edits: only a lead byte and a byte that can be its
// second are one character, so that a lead byte before a blank or at the
// line's end never swallows the blank.
inline size_t char_bytes(std::string_view s, size_t i) {
  return is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                 is_trail_byte(static_cast<unsigned char>(s[i + 1]))
             ? 2
             : 1;
}

// The first byte of the character (of char_bytes) that holds byte i;
// s.size() for i at or past the end.
size_t char_start(std::string_view s, size_t i);

// The longest prefix of s of at most n bytes that ends on a boundary of
// char_bytes.
size_t cut_at_char(std::string_view s, size_t n);

// True for a non-empty line made only of double-byte characters with lead
// byte 85h or 86h (the rule lines of the in-text choice).
bool is_rule_line(std::string_view s);

}  // namespace platform::text
