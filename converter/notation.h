// Headword notation: the trailing article of Pdic ('able to, be') and the
// leading one of VAZORA ('be able to'), rewritten in place.
#pragma once
#include <cstddef>

namespace converter {

// Size of every line buffer of the converter: a line holds at most 1599
// bytes, its line end included.
inline constexpr std::size_t kLineSize = 1600;
inline constexpr std::size_t kMaxLine = kLineSize - 1;

// Moves the first ", be" / ", the" / ", an" / ", a" found in text[0..len) to
// the front as "be " / "the " / "an " / "a "; returns the new length
// (len - 1 after a rewrite, len when nothing matched).
std::size_t Pw2Tw(char* text, std::size_t len);

// Turns a leading "be " / "the " / "a " / "an " of text[0..len) into the
// trailing form; returns the new length (len + 1 after a rewrite). The text
// stays unchanged when the result would not fit in cap bytes.
std::size_t Tw2Pw(char* text, std::size_t len, std::size_t cap);

}  // namespace converter
