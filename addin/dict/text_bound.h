// Bounded copies of Shift-JIS text: never past the buffer, never between
// the two bytes of a double-byte character.
#pragma once
#include <cstddef>

#include "addin/sjis.h"

namespace addin::dict {

using addin::fit_chars;
using addin::is_lead_byte;

// Appends the NUL-terminated text to buf (size bytes, at holding used
// bytes of text), cut to fit at a character boundary; buf stays terminated.
void bounded_append(char* buf, size_t size, size_t at, const char* text);

}  // namespace addin::dict
