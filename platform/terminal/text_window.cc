// Text window layout and drawing.
#include "platform/terminal/text_window.h"

#include <algorithm>

namespace platform::terminal {
namespace {

constexpr int kTabStop = 8;

// Index of the screen line of sl that holds byte col.
size_t screen_line_of(const std::vector<ScreenLine>& sl, size_t col) {
  for (size_t i = 0; i < sl.size(); ++i)
    if (col < sl[i].end) return i;
  return sl.size() - 1;
}

}  // namespace

std::vector<ScreenLine> wrap_line(const text::DisplayCodec& codec, std::string_view line, int width) {
  if (width < 1) width = 1;
  std::vector<ScreenLine> out(1);
  int col = 0;
  for (size_t i = 0; i < line.size();) {
    const bool tab = line[i] == '\t';
    text::Glyph g = tab ? text::Glyph{" ", 1, 1} : codec.glyph(line.data() + i, line.size() - i);
    if ((col + std::min(g.width, width) > width || (tab && col >= width)) && col > 0) {
      out.back().end = i;
      out.emplace_back();
      out.back().begin = i;
      col = 0;
    }
    if (tab) {  // to the next stop, or to the edge
      g.width = std::min(kTabStop - col % kTabStop, width - col);
      g.shown.assign(static_cast<size_t>(g.width), ' ');
    }
    if (g.width > width) {  // wider than the window: clip
      g.width = width;
      g.shown = g.shown.substr(0, static_cast<size_t>(width));
    }
    out.back().pieces.push_back(Piece{i, col, g});
    col += g.width;
    i += static_cast<size_t>(g.bytes);
  }
  out.back().end = line.size() + 1;  // the line end belongs to the last screen line
  return out;
}

void draw_text_window(Frame& frame, int first_row, int rows, int width, const text::DisplayCodec& codec,
                      const TextView& view, WindowTop& top) {
  if (rows < 1 || view.line_count == 0) return;
  width = std::max(1, std::min(width, frame.cols()));
  const size_t cur_line = std::min(view.cursor.line, view.line_count - 1);
  const std::vector<ScreenLine> cur_wrap = wrap_line(codec, view.line(cur_line), width);
  const size_t cur_sub = screen_line_of(cur_wrap, view.cursor.col);

  // Scroll up to the cursor, or down until the cursor is on the last row.
  if (cur_line < top.line || (cur_line == top.line && cur_sub < top.sub)) {
    top = {cur_line, cur_sub};
  } else {
    // The highest top that still shows the cursor.
    WindowTop lowest{cur_line, cur_sub};
    int above = rows - 1;
    while (above > 0) {
      if (lowest.sub > 0) {
        --lowest.sub;
        --above;
      } else if (lowest.line > 0) {
        --lowest.line;
        lowest.sub = wrap_line(codec, view.line(lowest.line), width).size() - 1;
        --above;
      } else {
        break;
      }
    }
    if (top.line < lowest.line || (top.line == lowest.line && top.sub < lowest.sub)) top = lowest;
  }
  if (top.line == cur_line && top.sub > cur_sub) top.sub = cur_sub;

  int row = first_row;
  size_t line = top.line;
  size_t sub = top.sub;
  while (row < first_row + rows && line < view.line_count) {
    const std::string_view text = view.line(line);
    const std::vector<ScreenLine> wrapped = line == cur_line ? cur_wrap : wrap_line(codec, text, width);
    for (size_t s = std::min(sub, wrapped.size() - 1); s < wrapped.size() && row < first_row + rows; ++s) {
      const ScreenLine& sl = wrapped[s];
      int end_col = 0;
      for (const Piece& p : sl.pieces) {
        const bool rev = view.has_block && view.block.contains({line, p.offset});
        frame.put(row, p.col, p.glyph.shown, p.glyph.width, rev);
        end_col = p.col + p.glyph.width;
      }
      // A line end inside the block shows as one marked blank.
      if (s + 1 == wrapped.size() && view.has_block && view.block.contains({line, text.size()}) &&
          view.block.end.line > line && end_col < width)
        frame.put(row, end_col, " ", 1, true);
      if (line == cur_line && s == cur_sub) {
        int col = end_col;
        for (const Piece& p : sl.pieces)
          if (p.offset >= view.cursor.col) {
            col = p.col;
            break;
          }
        frame.set_cursor(row, std::min(col, width - 1));
      }
      ++row;
    }
    sub = 0;
    ++line;
  }
}

}  // namespace platform::terminal
