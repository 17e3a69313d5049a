// The frame all three conversions share: opening the two files, the cursor
// sequences around the run, and closing.
#pragma once
#include <cstdio>

namespace converter {

// The menu's choices of conversion.
enum class ConvMode { kPdS2Kot = 1, kPdT2Kot = 2, kKot2PdS = 3 };

enum class FrameResult {
  kDone,
  kOpenFailed,  // the source, or the destination, cannot be opened
  kNotRegular,  // the source is not a regular file: nothing was opened for writing
  kSameFile,    // source and destination are one file: nothing was opened for writing
  kReadFailed,
  kWriteFailed,  // a write or the closing of the destination failed
};

struct FrameOutcome {
  FrameResult result = FrameResult::kDone;
  const char* name = "";  // the file the failure concerns
  int error = 0;          // its errno, 0 when none applies
  const char* kind = "";  // kNotRegular: what the file is ("a directory")
};

// Converts source into destination by mode. With a screen, the cursor is
// hidden in modes 1 and 2, the progress line is shown there, and the cursor
// is shown again at the end; without one nothing is printed. The
// destination is written under a temporary name and replaces an existing
// one only when the whole conversion is written: a failure leaves it as it
// was.
FrameOutcome convert(ConvMode mode, const char* source, const char* destination, std::FILE* screen);

}  // namespace converter
