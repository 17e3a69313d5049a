// Display conversion of Shift-JIS, and typed text back.
#include "platform/terminal/display_codec.h"

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace platform::terminal {
namespace {

using testing_support::sjis;

// All glyphs of a stored text, as shown, with their widths.
std::string shown(const DisplayCodec& codec, const std::string& s, std::string* widths = nullptr) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const Glyph g = codec.glyph(s.data() + i, s.size() - i);
    out += g.shown;
    if (widths) *widths += std::to_string(g.width);
    i += static_cast<size_t>(g.bytes);
  }
  return out;
}

TEST(DisplayCodec, ShiftJisToUtf8WithWidths) {
  const DisplayCodec codec("UTF-8");
  std::string widths;
  EXPECT_EQ("a日本\xef\xbd\xb1\xe2\x94\x80", shown(codec, sjis("a日本ｱ─"), &widths));
  EXPECT_EQ("12211", widths);  // the box-drawing line is narrow in a UTF-8 terminal
}

TEST(DisplayCodec, RuleCharactersAreOneColumnLines) {
  const DisplayCodec codec("UTF-8");
  std::string widths;
  EXPECT_EQ("\xe2\x94\x80\xe2\x94\x80\xe2\x95\x8c", shown(codec, "\x86\x44\x86\x44\x85\x40", &widths));
  EXPECT_EQ("111", widths);
}

TEST(DisplayCodec, BytesThatDoNotConvertAreShownAndCounted) {
  const DisplayCodec codec("UTF-8");
  struct Case {
    std::string bytes, shown;
  } cases[] = {
      {"\xa0", "<A0>"},             // no character
      {"\x81", "<81>"},             // lead byte at the end
      {"\x81\x20x", "<81> x"},      // lead byte with a trail that makes none: the blank is kept
      {"\x01\x7f", "^A^?"},         // control bytes
      {"\xfd", "<FD>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.shown, shown(codec, c.bytes));
    // Every stored byte is accounted for, so nothing is dropped.
    size_t total = 0;
    for (size_t i = 0; i < c.bytes.size();) {
      const Glyph g = codec.glyph(c.bytes.data() + i, c.bytes.size() - i);
      i += static_cast<size_t>(g.bytes);
      total += static_cast<size_t>(g.bytes);
    }
    EXPECT_EQ(c.bytes.size(), total);
  }
}

TEST(DisplayCodec, ShiftJisTerminalGetsTheBytesThemselves) {
  const DisplayCodec codec("SHIFT_JIS");
  EXPECT_TRUE(codec.passthrough());
  EXPECT_EQ(sjis("日本") + "\x86\x44", shown(codec, sjis("日本") + "\x86\x44"));
  EXPECT_EQ(sjis("日本"), codec.to_sjis(sjis("日本")));
}

TEST(DisplayCodec, TypedUtf8BecomesShiftJis) {
  const DisplayCodec codec("UTF-8");
  EXPECT_EQ(sjis("走る～"), codec.to_sjis("走る～"));
  EXPECT_EQ("\x81\x60", codec.to_sjis("～"));
  EXPECT_EQ("a?b", codec.to_sjis("a\xf0\x9f\x98\x80" "b"));  // no Shift-JIS form
}

}  // namespace
}  // namespace platform::terminal
