// Which characters end a word, for the add-in's capture and for every
// program that writes headwords the capture must find again.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace platform::text {

// Marks in starts (at least s.size() entries) the bytes of s that begin a
// character. The second byte of a full-width mark may be an ASCII letter,
// and 81h the second byte of a kanji (香 is 8Dh 81h), so a mark is known
// only from a scan that starts at a boundary.
void find_char_starts(std::string_view s, std::span<bool> starts);

// Whether byte k of s ends a word seen scanning right from inside it:
// blanks and the ASCII marks, '[' ']' '{' '}' after a single-byte
// character (or at the start), a NUL byte, and the first byte of a
// full-width space or punctuation mark. Kana, kanji, the prolonged sound
// mark, the iteration marks, the hyphen and half-width katakana are word
// characters.
bool ends_word_right(std::string_view s, std::span<const bool> starts, std::size_t k);

// The same scanning left, where a full-width mark is seen at its second
// byte and a NUL is no end.
bool ends_word_left(std::string_view s, std::span<const bool> starts, std::size_t k);

// True when the capture, put on any byte of w standing alone between
// blanks, takes all of w: no byte of it ends a word. (Its length limit is
// the caller's.)
bool is_whole_word(std::string_view w);

}  // namespace platform::text
