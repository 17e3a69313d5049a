// Shift-JIS character boundaries inside one line of bytes.
#pragma once
#include <cstddef>
#include <string_view>

namespace platform::editor {

// A lead byte and the byte after it make one character.
inline bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Length (1 or 2) of the character that starts at i (i < s.size()). A lead
// byte at the very end of the line is a character of its own.
inline size_t char_len(std::string_view s, size_t i) {
  return (is_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) ? 2 : 1;
}

// The first byte of the character that holds byte i; s.size() for i at or
// past the end.
size_t char_start(std::string_view s, size_t i);

// The longest prefix of s of at most n bytes that ends on a character boundary.
size_t cut_at_char(std::string_view s, size_t n);

// True for a non-empty line made only of double-byte characters with lead
// byte 85h or 86h (the rule lines of the in-text choice).
bool is_rule_line(std::string_view s);

}  // namespace platform::editor
