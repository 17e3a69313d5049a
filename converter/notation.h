// Headword notation: the trailing article of Pdic ('able to, be') and the
// leading one of VAZORA ('be able to'), rewritten in place.
#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

#include "converter/byte_scan.h"

namespace converter {

// Size of every line buffer of the converter: a line holds at most 1599
// bytes, its line end included.
inline constexpr std::size_t kLineSize = 1600;
inline constexpr std::size_t kMaxLine = kLineSize - 1;

struct Article {
  std::string_view trailing;  // Pdic form, after the words
  std::string_view leading;   // VAZORA form, before the words
};

// Order matters: ", an" must be tried before ", a" and "a " before "an ".
inline constexpr Article kPw2TwOrder[] = {{", be", "be "}, {", the", "the "}, {", an", "an "}, {", a", "a "}};
inline constexpr Article kTw2PwOrder[] = {{", be", "be "}, {", the", "the "}, {", a", "a "}, {", an", "an "}};

inline bool starts_with(const char* p, std::size_t avail, std::string_view s) {
  return avail >= s.size() && std::memcmp(p, s.data(), s.size()) == 0;
}

// The trailing form that begins at p, with avail bytes there, in Pw2Tw's
// order; null when none does.
inline const Article* trailing_article_at(const char* p, std::size_t avail) {
  for (const Article& a : kPw2TwOrder)
    if (starts_with(p, avail, a.trailing)) return &a;
  return nullptr;
}

// A line holding only 1Ah, the end-of-file mark of DOS texts, ends the text
// in every conversion.
inline bool is_end_mark(const char* line, std::size_t len) { return len == 1 && line[0] == '\x1a'; }

// The first ", be" / ", the" / ", an" / ", a" in text[0..len), in that
// order at each place: the form, with at set to its ','; null when there
// is none. The scan reads up to 15 bytes past text + len (kSlack of
// byte_scan.h).
inline const Article* find_trailing(const char* text, std::size_t len, std::size_t& at) {
  const Article* found = nullptr;
  for_each_of(text, len, ',', ',', [&](std::size_t i) {
    found = trailing_article_at(text + i, len - i);
    at = i;
    return found == nullptr;
  });
  return found;
}

// Pw2Tw's rewrite in place for the form a at text[at].
std::size_t Pw2Tw_at(char* text, std::size_t len, std::size_t at, const Article& a);

// Moves the first trailing form of text[0..len) to the front as its
// leading form ("be " / "the " / "an " / "a "); returns the new length
// (len - 1 after a rewrite, len when nothing matched).
inline std::size_t Pw2Tw(char* text, std::size_t len) {
  std::size_t at = 0;
  const Article* a = find_trailing(text, len, at);
  return a ? Pw2Tw_at(text, len, at, *a) : len;
}

// Pw2Tw of text[0..len) written to dst, which must not overlap it and
// takes kSlack bytes more; returns the length written.
inline std::size_t Pw2Tw_copy(char* dst, const char* text, std::size_t len) {
  std::size_t at = 0;
  const Article* a = find_trailing(text, len, at);
  if (!a) {
    copy_bytes(dst, text, len);
    return len;
  }
  const std::size_t lead = a->leading.size(), tail = at + a->trailing.size();
  for (std::size_t k = 0; k < lead; ++k) dst[k] = a->leading[k];
  copy_bytes(dst + lead, text, at);
  copy_bytes(dst + lead + at, text + tail, len - tail);
  return len - 1;
}

// Turns a leading "be " / "the " / "a " / "an " of text[0..len) into the
// trailing form; returns the new length (len + 1 after a rewrite). The text
// stays unchanged when the result would not fit in cap bytes.
std::size_t Tw2Pw(char* text, std::size_t len, std::size_t cap);

}  // namespace converter
