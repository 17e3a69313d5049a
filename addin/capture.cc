// The word under the cursor: a scan left to the word's start, a scan right
// that takes the word and decides its class. Only the line and the cursor
// index come from the editor, and both are bounded to the line buffer.
#include "addin/capture.h"

#include <array>

#include "platform/sjis.h"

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

void cut_word(Capture& cap, const Line& line, unsigned csrX) {
  const int last = static_cast<int>(line.size()) - 1;
  const int start = csrX > static_cast<unsigned>(last) ? last : static_cast<int>(csrX);

  cap.pw = -1;
  int i = start;
  for (; i >= 0; --i) {
    if (delimiter_left(line, i)) break;
    ++cap.pw;
  }

  cap.str.fill('\0');
  cap.CharAtr = 1;
  cap.phrase = false;
  int taken = 0;
  bool inside_pair = false;  // the last byte taken is a lead byte waiting for its trail
  for (int j = i + 1; j <= last && taken < kWordBytes; ++j) {
    if (delimiter_right(line, j)) break;
    const Byte c = at(line, j);
    cap.str[static_cast<size_t>(taken++)] = static_cast<char>(c);
    if (c < 0x5B) cap.CharAtr = 0;
    if (j > 0 && at(line, j - 1) >= 0x80) cap.CharAtr = 2;
    if (c == '+') cap.phrase = true;
    inside_pair = !inside_pair && sjis::is_lead_byte(c);
  }
  // A word cut at its limit keeps whole characters only.
  if (taken == kWordBytes && inside_pair) cap.str[static_cast<size_t>(--taken)] = '\0';
  cap.size = taken;
}

void capture_word(Capture& cap) {
  cap.str_d.fill('\0');
  cap.Bp = host::Adi_GetBlockInfo();
  cap.Ep = host::Adi_GetEditInfo();
  const host::EDITINFO* ep = host::edit_info(cap.Ep);
  const host::BLOCKINFO* bp = host::block_info(cap.Bp);
  const unsigned x = ep ? static_cast<unsigned>(ep->nEditBeg) + ep->nCursorX : 0;
  cap.csrY = bp ? bp->nLineNo : 0;
  host::Adi_GetL(cap.str_d, static_cast<uint16_t>(cap.csrY + 1));
  cap.str_d.back() = '\0';  // whatever the editor wrote, the line ends in the buffer
  // The output writes at csrX - pw + size + 1; keeping the bounded index
  // keeps that column right after the word.
  cap.csrX = x < cap.str_d.size() ? x : static_cast<unsigned>(cap.str_d.size() - 1);
  cut_word(cap, cap.str_d, cap.csrX);
  cap.oldstr = cap.str;
  cap.oldsize = cap.size;
  cap.oldCharAtr = cap.CharAtr;
}

}  // namespace addin
