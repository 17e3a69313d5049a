// Taking the word around the editor's cursor and classifying it.
#pragma once
#include <array>

#include "addin/state/captured_word.h"

namespace addin {

// Reads the cursor and its line from the editor and cuts the word around
// the cursor into str / size / CharAtr (and their old* copies), with csrX,
// csrY, pw, phrase, Bp, Ep and the line in cursor_line. A cursor past the
// end of a line that fills the line buffer ends the run with a message: the
// word there is not in the buffer.
void capture_word(Capture& cap);

// The word of line around byte index csrX, as capture_word takes it from
// the editor's line (exposed for tests): fills str, size, CharAtr, pw and
// phrase. line must hold a NUL at its last byte.
void cut_word(Capture& cap, const Line& line, unsigned csrX);

// The word of cap.cursor_line at byte column x, as capture_word takes it
// once the line is read: csrX (kept within the line buffer, so the output
// lands right after the word), the word and its old* copies.
void take_word_at(Capture& cap, unsigned x);

// A word of the line: bytes [begin, end).
struct WordSpan {
  int begin = 0;
  int end = 0;
};
constexpr int kPhraseWords = 4;

// The captured word and the words after it on its line, up to
// kPhraseWords in all, as a phrase may join them: each following word
// comes after blanks and tabs only, and any other delimiter ends the
// phrase. Returns how many were found: 0 for an empty captured word,
// 1 when no word follows. Reads cap.cursor_line, csrX, pw and size.
int phrase_words(const Capture& cap, std::array<WordSpan, kPhraseWords>& words);

// The byte offset in the captured word of the character under the
// cursor; 0 when the cursor is not on the word.
int cursor_char_offset(const Capture& cap);

}  // namespace addin
