/*
 * Decides byte by byte where a word ends in Shift-JIS text, by lookup in one table of ASCII marks
 * and one of the second bytes that make a mark after 81h. Since 81h can itself be a second byte,
 * find_char_starts must first run over the same text, and its result goes to ends_word_right or
 * ends_word_left. is_whole_word needs no such array, because it walks the word character by
 * character.
 */
#include "platform/text/words.h"

#include <algorithm>
#include <array>

#include "platform/text/sjis.h"

namespace platform::text {

namespace {

using Byte = unsigned char;

enum EndKind : Byte {
  kWordByte = 0,
  kAlways,   // never part of a double-byte character
  kBracket,  // an end only after a single-byte character
};

constexpr std::array<Byte, 256> make_ends() {
  std::array<Byte, 256> t{};
  for (Byte c : {' ', '\t', '/', '.', ',', '(', ')', '<', '>', ':', ';', '*', '?', '!', '"'}) t[c] = kAlways;
  for (Byte c : {'[', ']', '{', '}'}) t[c] = kBracket;
  return t;
}
constexpr std::array<Byte, 256> kEnds = make_ends();

// The full-width space and punctuation: 81h followed by one of these bytes.
constexpr Byte kWideMarkLead = 0x81;
// Word characters lie in the gaps and stay false, such as 5Bh (ー) and 5Dh (‐); 7Bh (＋) is just
// past the last range.
constexpr std::array<bool, 256> make_wide_marks() {
  std::array<bool, 256> t{};
  t[0x40] = true;                                  // 　
  for (int c = 0x41; c <= 0x49; ++c) t[c] = true;  // 、。，．・：；？！
  t[0x5C] = t[0x5E] = t[0x60] = true;              // ―／～
  for (int c = 0x63; c <= 0x7A; ++c) t[c] = true;  // …‥‘’“”（）〔〕［］｛｝〈〉《》「」『』【】
  return t;
}
constexpr std::array<bool, 256> kWideMarks = make_wide_marks();

Byte at(std::string_view s, std::size_t k) { return static_cast<Byte>(s[k]); }

bool ascii_end(std::string_view s, std::size_t k) {
  const Byte c = at(s, k);
  if (kEnds[c] == kAlways) return true;
  // In ボ (83h 7Bh) the '{' byte follows 83h and so ends nothing.
  if (kEnds[c] == kBracket) return k == 0 || at(s, k - 1) < 0x80;
  return false;
}

// Whether the character that starts at byte k is a full-width mark.
bool is_wide_mark(std::string_view s, std::size_t k) {
  return k + 1 < s.size() && at(s, k) == kWideMarkLead && kWideMarks[at(s, k + 1)];
}

bool wide_mark_at(std::string_view s, std::span<const bool> starts, std::size_t k) {
  return starts[k] && is_wide_mark(s, k);
}

}  // namespace

void find_char_starts(std::string_view s, std::span<bool> starts) {
  std::fill(starts.begin(), starts.end(), false);
  for (std::size_t k = 0; k < s.size(); k += char_len(s, k)) starts[k] = true;
}

bool ends_word_right(std::string_view s, std::span<const bool> starts, std::size_t k) {
  return ascii_end(s, k) || at(s, k) == 0 || wide_mark_at(s, starts, k);
}

bool ends_word_left(std::string_view s, std::span<const bool> starts, std::size_t k) {
  return ascii_end(s, k) || (k > 0 && wide_mark_at(s, starts, k - 1));
}

bool is_whole_word(std::string_view w) {
  for (std::size_t k = 0; k < w.size();) {
    if (is_wide_mark(w, k)) return false;
    const std::size_t end = k + char_len(w, k);
    // Both bytes are tested, since char_len pairs a lead byte with whatever follows: 81h and '/'
    // count as one character, yet the '/' ends a word.
    for (; k < end; ++k)
      if (ascii_end(w, k) || at(w, k) == 0) return false;
  }
  return !w.empty();
}

}  // namespace platform::text
