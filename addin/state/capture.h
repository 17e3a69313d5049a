// The word taken at the cursor, and the candidate looked up in its place.
#pragma once
#include "addin/state/limits.h"
#include "platform/dos/far_ptr.h"

namespace addin {

struct Capture {
  host::FarPtr Bp;      // host's BLOCKINFO
  host::FarPtr Ep;      // host's EDITINFO
  unsigned csrX = 0;    // cursor byte index in its line
  unsigned csrY = 0;    // cursor line, from 0
  int pw = 0;           // word bytes left of the cursor; -1 on a delimiter
  bool phrase = false;  // the captured word holds '+'
  Line str_d{};         // the editor's line at the cursor
  Word str{};           // the candidate (search form)
  int size = 0;
  int CharAtr = 1;  // 0 capital/digit/sign, 1 lower case, 2 double-byte
  Word oldstr{};    // the word as captured
  int oldsize = 0;
  int oldCharAtr = 1;
};

}  // namespace addin
