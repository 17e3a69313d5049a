// Shift-JIS character boundaries inside one line of bytes.
#pragma once
#include <cstddef>
#include <string_view>

#include "platform/sjis.h"

namespace platform::editor {

// The first byte of the character that holds byte i; s.size() for i at or
// past the end.
size_t char_start(std::string_view s, size_t i);

// The longest prefix of s of at most n bytes that ends on a character boundary.
size_t cut_at_char(std::string_view s, size_t n);

// True for a non-empty line made only of double-byte characters with lead
// byte 85h or 86h (the rule lines of the in-text choice).
bool is_rule_line(std::string_view s);

}  // namespace platform::editor
