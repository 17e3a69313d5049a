// Whole frames of the text window: wrapping, scrolling, the marked block.
#include "platform/terminal/text_window.h"

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace platform::terminal {
namespace {

using testing_support::sjis;

struct Fixture {
  std::vector<std::string> lines;
  TextView view() const {
    TextView v;
    v.line_count = lines.size();
    v.line = [this](size_t i) { return std::string_view(lines[i]); };
    return v;
  }
};

std::string draw(TextView v, int rows, int cols, int width, WindowTop& top) {
  const text::DisplayCodec codec("UTF-8");
  Frame frame(rows, cols);
  draw_text_window(frame, 0, rows, width, codec, v, top);
  return frame.dump() + "@" + std::to_string(frame.cursor_row()) + "," + std::to_string(frame.cursor_col());
}

TEST(TextWindow, WrapsAtWidthAndMarksTheBlock) {
  Fixture f{{"word next", sjis("日本語のことば"), "\x86\x44\x86\x44\x86\x44"}};
  TextView v = f.view();
  v.cursor = {1, 4};  // on the third double-byte character
  v.has_block = true;
  v.block = {{0, 5}, {0, 9}};
  WindowTop top;
  EXPECT_EQ(
      "word {next}\n"
      "日本語の\n"
      "ことば\n"
      "───\n"
      "@1,4",
      draw(v, 4, 12, 9, top));
}

TEST(TextWindow, BlockOfWholeLinesMarksTheLineEnds) {
  Fixture f{{"ab", "cd", "ef"}};
  TextView v = f.view();
  v.has_block = true;
  v.block = {{0, 0}, {2, 0}};
  WindowTop top;
  EXPECT_EQ("{ab }\n{cd }\nef\n@0,0", draw(v, 3, 6, 6, top));
}

TEST(TextWindow, ScrollsToKeepTheCursorInView) {
  Fixture f{{"l1", "l2", "l3", "l4", "0123456789"}};
  TextView v = f.view();
  WindowTop top;
  v.cursor = {4, 9};  // on the second screen line of the last line
  EXPECT_EQ("l4\n01234\n56789\n@2,4", draw(v, 3, 5, 5, top));
  EXPECT_EQ(3u, top.line);
  v.cursor = {1, 0};  // back up: the window starts at the cursor
  EXPECT_EQ("l2\nl3\nl4\n@0,0", draw(v, 3, 5, 5, top));
  v.cursor = {2, 2};  // inside the window: no scroll
  EXPECT_EQ("l2\nl3\nl4\n@1,2", draw(v, 3, 5, 5, top));
}

TEST(TextWindow, TabsAndCharactersThatDoNotFit) {
  Fixture f{{"a\tb", "abc" + sjis("日")}};
  TextView v = f.view();
  v.cursor = {1, 3};
  WindowTop top;
  EXPECT_EQ("a       b\nabc日\n@1,3", draw(v, 2, 12, 12, top));
  // The double-byte character would stand across the edge: it goes to the next row.
  top = {};
  EXPECT_EQ("a\nb\nabc\n日\n@3,0", draw(v, 4, 4, 4, top));
}

TEST(Frame, RenderWritesEveryRowOnceWithAttributes) {
  Frame frame(2, 6);
  frame.put_text(0, 0, "ab");
  frame.put_text(0, 2, "cd", true);
  frame.put_text(1, 0, "日");
  frame.set_cursor(1, 2);
  const std::string out = frame.render();
  EXPECT_EQ(
      "\x1b[?25l"
      "\x1b[1;1H\x1b[0m\x1b[2Kab\x1b[0;7mcd\x1b[0m"
      "\x1b[2;1H\x1b[0m\x1b[2K日\x1b[0m"
      "\x1b[2;3H\x1b[?25h",
      out);
}

}  // namespace
}  // namespace platform::terminal
