// Word capture: any editor line (up to and past the 1600-byte buffer) and
// any cursor position the editor might report.
#include <array>
#include <cstring>

#include "addin/capture.h"
#include "addin/final_write.h"
#include "addin/state/run.h"
#include "addin/state/run_end.h"
#include "platform/text/sjis.h"
#include "tests/fuzz/fuzz_host.h"

// Input: cursor x (u16), edit start (u16), line number (u16), then the line.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MiniHost& h = fuzz::host();
  fuzz::Input in(data, size);
  h.edit_info.nCursorX = in.u16();
  h.edit_info.nEditBeg = in.u16();
  h.block_info.nLineNo = in.u16();
  h.line.assign(in.rest());
  static addin::Run r;
  try {
    addin::capture_word(r.cap);
  } catch (const addin::RunEnd&) {
    // Only a cursor past the end of a line that fills the buffer ends the run.
    const size_t held = strnlen(r.cap.cursor_line.data(), r.cap.cursor_line.size());
    const unsigned x = unsigned{h.edit_info.nEditBeg} + h.edit_info.nCursorX;
    if (held + 2 < r.cap.cursor_line.size() || x <= held) __builtin_trap();
    return 0;
  }
  if (r.cap.size < 0 || r.cap.size >= addin::kWordSize) __builtin_trap();
  if (r.cap.str[static_cast<size_t>(r.cap.size)] != '\0') __builtin_trap();
  if (r.cap.csrX >= r.cap.cursor_line.size()) __builtin_trap();
  if (r.cap.pw > static_cast<int>(r.cap.csrX) + 1) __builtin_trap();
  // The word stands in the line where the output will write after it.
  const int begin = static_cast<int>(r.cap.csrX) - r.cap.pw;
  if (r.cap.size > 0 && (begin < 0 || std::memcmp(r.cap.cursor_line.data() + begin, r.cap.str.data(), r.cap.size) != 0))
    __builtin_trap();
  (void)addin::insertion_column(r.cap);
  const addin::Capture& c = r.cap;

  // No full-width mark inside the word: walked from the line's first byte,
  // no character of the word is 81h followed by a mark's second byte.
  const auto& line = c.cursor_line;
  const auto byte = [&](int k) { return static_cast<unsigned char>(line[static_cast<size_t>(k)]); };
  const auto mark = [](unsigned char b) {
    return b == 0x40 || (b >= 0x41 && b <= 0x49) || b == 0x5C || b == 0x5E || b == 0x60 || (b >= 0x63 && b <= 0x7A);
  };
  for (size_t k = 0; k < line.size(); k += platform::text::char_len(line.data(), line.size(), k)) {
    const int at = static_cast<int>(k);
    if (at >= begin && at < begin + c.size && byte(at) == 0x81 && at + 1 < static_cast<int>(line.size()) &&
        mark(byte(at + 1)))
      __builtin_trap();
  }

  // The phrase words: the captured word first, then words after blanks and
  // tabs only, each the word that capture takes there.
  std::array<addin::WordSpan, addin::kPhraseWords> words{};
  const int n = addin::phrase_words(c, words);
  if (n < 0 || n > addin::kPhraseWords || (c.size > 0) != (n > 0)) __builtin_trap();
  for (int w = 0; w < n; ++w) {
    const addin::WordSpan& s = words[static_cast<size_t>(w)];
    if (s.begin < 0 || s.end <= s.begin || s.end > static_cast<int>(line.size()) - 1) __builtin_trap();
    if (s.end - s.begin > addin::kWordSize - 1) __builtin_trap();
    if (w == 0 && (s.begin != begin || s.end != begin + c.size)) __builtin_trap();
    if (w == 0) continue;
    const int gap_from = words[static_cast<size_t>(w - 1)].end;
    if (gap_from >= s.begin) __builtin_trap();
    for (int k = gap_from; k < s.begin; ++k)
      if (byte(k) != ' ' && byte(k) != '\t') __builtin_trap();
    static addin::Capture again;
    addin::cut_word(again, line, static_cast<unsigned>(s.begin));
    if (again.size != s.end - s.begin || again.pw != 0) __builtin_trap();
  }

  // The cursor's character lies in the word, at a character boundary.
  const int o = addin::cursor_char_offset(c);
  if (o < 0 || (c.size > 0 && o >= c.size) || (c.size == 0 && o != 0)) __builtin_trap();
  int k = 0;
  while (k < o)
    k += static_cast<int>(
        platform::text::char_len(c.oldstr.data(), static_cast<size_t>(c.oldsize), static_cast<size_t>(k)));
  if (k != o) __builtin_trap();
  return 0;
}
