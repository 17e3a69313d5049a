// Shift-JIS character boundaries inside one line of bytes.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/sjis.h"

namespace platform::editor {

// Bytes (1 or 2) of the character at s[i], i < s.size(): a lead byte and a
// byte that can be its second are one character; any other byte, a lead
// byte before a blank or at the line's end among them, is one of its own.
inline size_t char_bytes(std::string_view s, size_t i) {
  return sjis::is_lead_byte(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                 sjis::is_trail_byte(static_cast<unsigned char>(s[i + 1]))
             ? 2
             : 1;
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
