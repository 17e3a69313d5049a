// The text window: stored lines wrapped at the window's width, scrolled so
// the cursor is in view, with a marked block in reverse video. Shared by the
// add-in's screen and mirka-edit.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/frame.h"
#include "platform/text/display_codec.h"

namespace platform::terminal {

struct TextPos {
  size_t line = 0;  // from 0
  size_t col = 0;   // byte offset in the line
  friend bool operator<(const TextPos& a, const TextPos& b) {
    return a.line != b.line ? a.line < b.line : a.col < b.col;
  }
  friend bool operator==(const TextPos& a, const TextPos& b) = default;
};

// A block from begin (included) to end (left out). A block of whole lines
// ends at column 0 of the line after its last.
struct TextSpan {
  TextPos begin, end;
  bool contains(const TextPos& p) const { return !(p < begin) && p < end; }
};

// One screen line of a stored line: its bytes [begin, end) and where each
// character is drawn.
struct Piece {
  size_t offset;  // byte offset in the stored line
  int col;        // screen column from the window's left edge
  text::Glyph glyph;
};
struct ScreenLine {
  size_t begin = 0, end = 0;
  std::vector<Piece> pieces;
};

// Wraps a stored line at width columns; tabs go to the next multiple of 8.
// An empty line gives one empty screen line.
std::vector<ScreenLine> wrap_line(const text::DisplayCodec& codec, std::string_view line, int width);

struct TextView {
  size_t line_count = 0;
  std::function<std::string_view(size_t)> line;  // stored bytes, no line end
  TextPos cursor;
  bool has_block = false;
  TextSpan block;
};

// The first screen line shown: a stored line and a screen line inside it.
struct WindowTop {
  size_t line = 0;
  size_t sub = 0;
};

// Draws view into rows [first_row, first_row + rows) of frame, width columns
// wide, moving top as needed to keep the cursor in view, and puts the
// frame's cursor on the text cursor.
void draw_text_window(Frame& frame, int first_row, int rows, int width, const text::DisplayCodec& codec,
                      const TextView& view, WindowTop& top);

}  // namespace platform::terminal
