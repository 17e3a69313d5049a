// Text conversions of the importer: UTF-8 to Shift-JIS (CP932) through a
// table that glibc's iconv fills once, EUC-JP to UTF-8, and UTF-8 checks.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace importer {

// Appends the CP932 form of utf8 to out. Each character that CP932 cannot
// hold (or a byte that is no UTF-8) becomes "?" and is counted in *bad.
void utf8_to_sjis(std::string_view utf8, std::string& out, std::size_t* bad);

// CP932 code of a code point: 0 none, else one byte or two (lead byte high).
std::uint16_t sjis_code(char32_t cp);

// The codes of the BMP asked so far, for sjis_code's fast path: 0 not yet
// asked, kNoSjis none, else the code.
inline constexpr std::uint16_t kNoSjis = 0xFFFF;
extern std::uint16_t sjis_known[0x10000];

// sjis_code without a call where the code point was met before: every
// character of a meaning above ASCII passes through here.
inline std::uint16_t fast_sjis_code(char32_t cp) {
  if (cp < 0x10000) {
    const std::uint16_t v = sjis_known[cp];
    if (v != 0) return v == kNoSjis ? 0 : v;
  }
  return sjis_code(cp);
}

// Appends the UTF-8 form of an EUC-JP text (the Microsoft reading, so that
// the wave dash and the minus sign keep a Shift-JIS form); a byte that is no
// EUC-JP becomes U+FFFD.
void eucjp_to_utf8(std::string_view euc, std::string& out);

// The UTF-8 form of a Shift-JIS text, for messages; bytes without one as
// U+FFFD.
std::string sjis_to_utf8(std::string_view sjis_text);

// Length of the valid UTF-8 prefix of s; a character cut at the end of s
// counts as valid when cut_ok.
std::size_t valid_utf8_prefix(std::string_view s, bool cut_ok);

// Decodes one UTF-8 character at s[i]; returns its length (1 for a bad
// byte, with cp set to 0xFFFD). Inline: every byte of a source above ASCII
// passes through it.
inline std::size_t next_char(std::string_view s, std::size_t i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  std::size_t n = 0;
  char32_t v = 0, min = 0;
  if (c >= 0xC2 && c <= 0xDF)
    n = 2, v = c & 0x1F, min = 0x80;
  else if (c >= 0xE0 && c <= 0xEF)
    n = 3, v = c & 0x0F, min = 0x800;
  else if (c >= 0xF0 && c <= 0xF4)
    n = 4, v = c & 0x07, min = 0x10000;
  if (n == 0 || i + n > s.size()) {
    cp = 0xFFFD;
    return 1;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) {
      cp = 0xFFFD;
      return 1;
    }
    v = v << 6 | (t & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v < 0xE000)) {
    cp = 0xFFFD;
    return 1;
  }
  cp = v;
  return n;
}

void append_utf8(std::string& out, char32_t cp);

}  // namespace importer
