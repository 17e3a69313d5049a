// The three conversions of lexmap and the state they share: the Pdic-side
// and VAZORA-side streams and the progress line.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>

#include "converter/line_io.h"
#include "converter/notation.h"

namespace converter {

enum class ConvResult { kDone, kReadFailed, kWriteFailed };

struct Conversion {
  const char* source_name = "";  // names shown on the progress line, control bytes escaped
  const char* destination_name = "";
  std::FILE* screen = nullptr;                 // progress goes here; none when null
  LineReader in;                               // the source: fp_p in modes 1 and 2, fp_t in mode 3
  LineWriter out;                              // the destination
  std::array<char, kLineSize + kSlack> str_t;  // mode 1: headword and TAB awaiting their meaning
};

// "\e[23;1H" and the progress line "<source> => <destination>" plus the count
// printed by format; nothing when the conversion has no screen.
void show_progress(Conversion& c, const char* format, std::uint32_t count);

// Pdic standard text (headword line, meaning line) to VAZORA lines.
ConvResult PdS2Kot(Conversion& c);
// Pdic one-line text ("words /// meanings") to VAZORA lines.
ConvResult PdT2Kot(Conversion& c);
// VAZORA lines to Pdic standard text.
ConvResult Kot2PdS(Conversion& c);

}  // namespace converter
