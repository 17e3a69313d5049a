// The word taken at the cursor, and the candidate looked up in its place.
#pragma once
#include "addin/state/limits.h"
#include "platform/dos/far_ptr.h"

namespace addin {

// CharAtr, the class of a word; the case step swaps the first two.
constexpr int kCharAtrCapital = 0;     // a byte below '[': a capital, a digit or a sign
constexpr int kCharAtrLower = 1;       // every byte '[' or above
constexpr int kCharAtrDoubleByte = 2;  // a double-byte character; searched in dictionaries 5 to 7

struct Capture {
  host::FarPtr Bp;      // host's BLOCKINFO
  host::FarPtr Ep;      // host's EDITINFO
  unsigned csrX = 0;    // cursor byte index in its line
  unsigned csrY = 0;    // cursor line, from 0
  int pw = 0;           // word bytes left of the cursor; -1 on a delimiter
  bool phrase = false;  // the captured word holds '+'
  Line cursor_line{};   // the editor's line at the cursor (str_d while capturing)
  Word str{};           // the candidate (search form)
  int size = 0;
  int CharAtr = kCharAtrLower;
  Word oldstr{};  // the word as captured
  int oldsize = 0;
  int oldCharAtr = kCharAtrLower;
};

}  // namespace addin
