// The word under the cursor: a scan left to the word's start, a scan right
// that takes the word and decides its class. Only the line and the cursor
// index come from the editor, and both are bounded to the line buffer.
#include "addin/capture.h"

#include <array>
#include <cstring>
#include <tuple>

#include "addin/state/run_end.h"
#include "platform/text/sjis.h"
#include "platform/text/words.h"

namespace addin {

namespace {

using Byte = unsigned char;

constexpr int kWordBytes = kWordSize - 1;  // 239

constexpr char kLineTooLongAtCursor[] = "Line is too long at the cursor !";

using Starts = std::array<bool, std::tuple_size_v<Line>>;

std::string_view view(const Line& line) { return {line.data(), line.size()}; }

void find_starts(const Line& line, Starts& starts) { platform::text::find_char_starts(view(line), starts); }

Byte at(const Line& line, int k) { return static_cast<Byte>(line[static_cast<size_t>(k)]); }

// Scanning left, the line's closing zero is no delimiter.
bool delimiter_left(const Line& line, const Starts& starts, int k) {
  return platform::text::ends_word_left(view(line), starts, static_cast<size_t>(k));
}

// Scanning right, the zero byte ends the word.
bool delimiter_right(const Line& line, const Starts& starts, int k) {
  return platform::text::ends_word_right(view(line), starts, static_cast<size_t>(k));
}

}  // namespace

void cut_word(Capture& cap, const Line& line, unsigned csrX) {
  const int last = static_cast<int>(line.size()) - 1;
  const int start = csrX > static_cast<unsigned>(last) ? last : static_cast<int>(csrX);

  Starts starts;
  find_starts(line, starts);
  cap.pw = -1;
  int i = start;
  for (; i >= 0; --i) {
    if (delimiter_left(line, starts, i)) break;
    ++cap.pw;
  }

  cap.str.fill('\0');
  cap.CharAtr = kCharAtrLower;
  cap.phrase = false;
  int taken = 0;
  bool inside_pair = false;  // the last byte taken is a lead byte waiting for its trail
  for (int j = i + 1; j <= last && taken < kWordBytes; ++j) {
    if (delimiter_right(line, starts, j)) break;
    const Byte c = at(line, j);
    cap.str[static_cast<size_t>(taken++)] = static_cast<char>(c);
    if (c < 0x5B) cap.CharAtr = kCharAtrCapital;
    if (j > 0 && at(line, j - 1) >= 0x80) cap.CharAtr = kCharAtrDoubleByte;
    if (c == '+') cap.phrase = true;
    inside_pair = !inside_pair && platform::text::is_lead_byte(c);
  }
  // A word cut at its limit keeps whole characters only.
  if (taken == kWordBytes && inside_pair) cap.str[static_cast<size_t>(--taken)] = '\0';
  cap.size = taken;
}

int phrase_words(const Capture& cap, std::array<WordSpan, kPhraseWords>& words) {
  const Line& line = cap.cursor_line;
  const int last = static_cast<int>(line.size()) - 1;
  const int begin = static_cast<int>(cap.csrX) - cap.pw;
  if (cap.size <= 0 || begin < 0 || begin + cap.size > last) return 0;
  Starts starts;
  find_starts(line, starts);
  int n = 0;
  words[static_cast<size_t>(n++)] = {begin, begin + cap.size};
  int k = begin + cap.size;
  Capture next;
  while (n < kPhraseWords) {
    if (at(line, k) != ' ' && at(line, k) != '\t') break;
    while (k < last && (at(line, k) == ' ' || at(line, k) == '\t')) ++k;
    // The word that capture takes there, and only a whole one.
    cut_word(next, line, static_cast<unsigned>(k));
    if (next.size == 0 || !delimiter_right(line, starts, k + next.size)) break;
    words[static_cast<size_t>(n++)] = {k, k + next.size};
    k += next.size;
  }
  return n;
}

int cursor_char_offset(const Capture& cap) {
  if (cap.pw <= 0 || cap.pw >= cap.size) return 0;
  int k = 0;
  for (;;) {
    const int step = static_cast<int>(
        platform::text::char_len(cap.oldstr.data(), static_cast<size_t>(cap.oldsize), static_cast<size_t>(k)));
    if (k + step > cap.pw) return k;
    k += step;
  }
}

void take_word_at(Capture& cap, unsigned x) {
  // The output writes at csrX - pw + size + 1; keeping the bounded index
  // keeps that column right after the word.
  cap.csrX = x < cap.cursor_line.size() ? x : static_cast<unsigned>(cap.cursor_line.size() - 1);
  cut_word(cap, cap.cursor_line, cap.csrX);
  cap.oldstr = cap.str;
  cap.oldsize = cap.size;
  cap.oldCharAtr = cap.CharAtr;
}

void capture_word(Capture& cap) {
  cap.cursor_line.fill('\0');
  cap.Bp = host::Adi_GetBlockInfo();
  cap.Ep = host::Adi_GetEditInfo();
  const host::EDITINFO* ep = host::edit_info(cap.Ep);
  const host::BLOCKINFO* bp = host::block_info(cap.Bp);
  const unsigned x = ep ? static_cast<unsigned>(ep->nEditBeg) + ep->nCursorX : 0;
  cap.csrY = bp ? bp->nLineNo : 0;
  host::Adi_GetL(cap.cursor_line, static_cast<uint16_t>(cap.csrY + 1));
  cap.cursor_line.back() = '\0';  // whatever the editor wrote, the line ends in the buffer
  // A line that fills the buffer may go on; a cursor past its end then
  // stands on bytes the buffer does not hold, and any word taken there would
  // be another one.
  const size_t held = strnlen(cap.cursor_line.data(), cap.cursor_line.size());
  if (held + 2 >= cap.cursor_line.size() && x > held) end_run_with_message(kLineTooLongAtCursor);
  take_word_at(cap, x);
}

}  // namespace addin
