// Display conversion of Shift-JIS, and typed text back.
#include "platform/text/display_codec.h"

#include <gtest/gtest.h>

#include "platform/terminal/frame.h"
#include "tests/support/scratch.h"

namespace platform::text {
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
      {"\xa0", "<A0>"},         // no character
      {"\x81", "<81>"},         // lead byte at the end
      {"\x81\x20x", "<81> x"},  // lead byte with a trail that makes none: the blank is kept
      {"\x01\x7f", "^A^?"},     // control bytes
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
  EXPECT_EQ("a?b", codec.to_sjis("a\xf0\x9f\x98\x80"
                                 "b"));  // no Shift-JIS form
}

TEST(DisplayCodec, OutsideTextHasItsControlBytesShown) {
  const struct {
    std::string in, shown;
  } cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"\x1b]0;T\a\x1b[2J", "^[]0;T^G^[[2J"},
      {"tab\there\r\n\x7f", "tab^Ihere^M^J^?"},
      {"日本語 ok", "日本語 ok"},
      {"\xc2\x9b"
       "1m",
       "<C2><9B>1m"},  // C1 CSI as UTF-8
      {"\x9b"
       "1m\xff\xc3",
       "<9B>1m<FF><C3>"},                                        // bytes that are not UTF-8
      {"\xe0\x80\x80\xed\xa0\x80", "<E0><80><80><ED><A0><80>"},  // overlong, surrogate
      {"\xc2\xa0\xf0\x9f\x98\x80", "\xc2\xa0\xf0\x9f\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.shown, escape_controls(c.in)) << c.shown;
  // Shift-JIS messages of the line-by-line terminal: line ends too.
  DisplayCodec codec("UTF-8");
  EXPECT_EQ("a^M^Jb^[[2J", codec.to_display("a\r\nb\x1b[2J"));
  terminal::Frame f(1, 20);
  f.put_text(0, 0, "a\x1b[2Jb");
  EXPECT_EQ("a^[[2Jb\n", f.dump());
  EXPECT_EQ(std::string::npos, f.render().find("\x1b[2J"));
}

}  // namespace
}  // namespace platform::text
