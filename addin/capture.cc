// The word under the cursor: a scan left to the word's start, a scan right
// that takes the word and decides its class. Only the line and the cursor
// index come from the editor, and both are bounded to the line buffer.
#include "addin/capture.h"
#include "addin/sjis.h"

#include <array>

namespace addin {

namespace {

using Byte = unsigned char;

enum DelimKind : Byte {
  kWordByte = 0,
  kAlways,   // never part of a double-byte character
  kBracket,  // a delimiter only after a single-byte character
};

constexpr std::array<Byte, 256> make_delimiters() {
  std::array<Byte, 256> t{};
  for (Byte c : {' ', '\t', '/', '.', ',', '(', ')', '<', '>', ':', ';', '*', '?', '!', '"'})
    t[c] = kAlways;
  for (Byte c : {'[', ']', '{', '}'}) t[c] = kBracket;
  return t;
}
constexpr std::array<Byte, 256> kDelimiters = make_delimiters();

constexpr Byte kWideSpaceLead = 0x81;
constexpr Byte kWideSpaceTrail = 0x40;
constexpr int kWordBytes = kWordSize - 1;  // 239

Byte at(const Line& line, int k) { return static_cast<Byte>(line[static_cast<size_t>(k)]); }

bool common_delimiter(const Line& line, int k) {
  const Byte c = at(line, k);
  if (kDelimiters[c] == kAlways) return true;
  if (kDelimiters[c] == kBracket) return k == 0 || at(line, k - 1) < 0x80;
  return false;
}

// Scanning left, a full-width space is seen at its second byte and the
// line's closing zero is no delimiter.
bool delimiter_left(const Line& line, int k) {
  if (common_delimiter(line, k)) return true;
  return at(line, k) == kWideSpaceTrail && k > 0 && at(line, k - 1) == kWideSpaceLead;
}

// Scanning right, a full-width space is seen at its first byte and the
// zero byte ends the word.
bool delimiter_right(const Line& line, int k) {
  if (common_delimiter(line, k)) return true;
  const Byte c = at(line, k);
  if (c == 0) return true;
  return c == kWideSpaceLead && k + 1 < static_cast<int>(line.size()) && at(line, k + 1) == kWideSpaceTrail;
}

}  // namespace

void cut_word(Run& r, const Line& line, unsigned csrX) {
  const int last = static_cast<int>(line.size()) - 1;
  const int start = csrX > static_cast<unsigned>(last) ? last : static_cast<int>(csrX);

  r.pw = -1;
  int i = start;
  for (; i >= 0; --i) {
    if (delimiter_left(line, i)) break;
    ++r.pw;
  }

  r.str.fill('\0');
  r.CharAtr = 1;
  r.phrase = false;
  int taken = 0;
  bool inside_pair = false;  // the last byte taken is a lead byte waiting for its trail
  for (int j = i + 1; j <= last && taken < kWordBytes; ++j) {
    if (delimiter_right(line, j)) break;
    const Byte c = at(line, j);
    r.str[static_cast<size_t>(taken++)] = static_cast<char>(c);
    if (c < 0x5B) r.CharAtr = 0;
    if (j > 0 && at(line, j - 1) >= 0x80) r.CharAtr = 2;
    if (c == '+') r.phrase = true;
    inside_pair = !inside_pair && is_lead_byte(c);
  }
  // A word cut at its limit keeps whole characters only.
  if (taken == kWordBytes && inside_pair) r.str[static_cast<size_t>(--taken)] = '\0';
  r.size = taken;
}

void capture_word(Run& r) {
  r.str_d.fill('\0');
  r.Bp = host::Adi_GetBlockInfo();
  r.Ep = host::Adi_GetEditInfo();
  const host::EDITINFO* ep = host::edit_info(r.Ep);
  const host::BLOCKINFO* bp = host::block_info(r.Bp);
  const unsigned x = ep ? static_cast<unsigned>(ep->nEditBeg) + ep->nCursorX : 0;
  r.csrY = bp ? bp->nLineNo : 0;
  host::Adi_GetL(r.str_d, static_cast<uint16_t>(r.csrY + 1));
  r.str_d.back() = '\0';  // whatever the editor wrote, the line ends in the buffer
  // The output writes at csrX - pw + size + 1; keeping the bounded index
  // keeps that column right after the word.
  r.csrX = x < r.str_d.size() ? x : static_cast<unsigned>(r.str_d.size() - 1);
  cut_word(r, r.str_d, r.csrX);
  r.oldstr = r.str;
  r.oldsize = r.size;
  r.oldCharAtr = r.CharAtr;
}

}  // namespace addin
