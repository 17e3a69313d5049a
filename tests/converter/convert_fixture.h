// Runs one conversion over a file written in a scratch directory.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "converter/frame.h"
#include "tests/support/scratch.h"

namespace converter {

// The destination's bytes after converting input with mode.
inline std::string run(ConvMode mode, const std::string& input) {
  testing_support::ScratchDir dir;
  dir.write("src", input);
  const FrameOutcome o = convert(mode, dir.file("src").c_str(), dir.file("dst").c_str(), nullptr);
  EXPECT_EQ(FrameResult::kDone, o.result);
  return dir.read("dst");
}

}  // namespace converter
