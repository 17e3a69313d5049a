// Cursor moves: by characters across line ends, and down by screen lines.
#include <algorithm>

#include "platform/editor/edit_buffer.h"
#include "platform/text/sjis.h"

namespace platform::editor {

namespace {
// The byte offset at screen column col of a line (clamped to its end, on
// the first byte of a character).
size_t x_at_column(std::string_view s, size_t col) {
  if (text::is_rule_line(s)) return std::min(col * 2, s.size());
  return text::char_start(s, std::min(col, s.size()));
}

size_t column_at_x(std::string_view s, size_t x) {
  x = std::min(x, s.size());
  return text::is_rule_line(s) ? x / 2 : x;
}
}  // namespace

size_t EditBuffer::screen_columns(std::string_view line) {
  // Every byte is one column, except in a rule line, where each character is.
  return text::is_rule_line(line) ? line.size() / 2 : line.size();
}

size_t EditBuffer::screen_lines(std::string_view line, unsigned width) {
  if (width == 0) return 1;
  const size_t cols = screen_columns(line);
  return std::max<size_t>(1, (cols + width - 1) / width);
}

size_t EditBuffer::cursor_column() const { return column_at_x(lines_[cursor_.line].bytes, cursor_.x); }

void EditBuffer::left(uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) {
    const size_t x = clamped_x();
    if (x > 0) {
      cursor_.x = text::char_start(lines_[cursor_.line].bytes, x - 1);
    } else if (cursor_.line > 0) {
      --cursor_.line;
      cursor_.x = lines_[cursor_.line].bytes.size();
    } else {
      cursor_.x = 0;
      return;
    }
  }
}

void EditBuffer::right(uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) {
    const std::string& s = lines_[cursor_.line].bytes;
    const size_t x = clamped_x();
    if (x < s.size()) {
      cursor_.x = x + text::char_bytes(s, x);
    } else if (cursor_.line + 1 < lines_.size()) {
      ++cursor_.line;
      cursor_.x = 0;
    } else {
      cursor_.x = x;
      return;
    }
  }
}

void EditBuffer::down(uint32_t count, unsigned width) {
  if (width == 0 || count == 0) return;
  const std::string* s = &lines_[cursor_.line].bytes;
  size_t rows = screen_lines(*s, width);
  const size_t col = column_at_x(*s, cursor_.x);
  size_t row = std::min(col / width, rows - 1);
  const size_t goal = col - row * width;  // kept through the whole move
  bool moved = false;
  for (uint32_t k = 0; k < count; ++k) {
    if (row + 1 < rows) {
      ++row;
    } else if (cursor_.line + 1 < lines_.size()) {
      ++cursor_.line;
      s = &lines_[cursor_.line].bytes;
      rows = screen_lines(*s, width);
      row = 0;
    } else {
      break;  // the last screen line of the text
    }
    moved = true;
  }
  if (!moved) return;
  // Within the screen line: a row that wraps ends one column short of the
  // next row; the last row of a line ends at the line end.
  const size_t limit = row + 1 < rows ? row * width + width - 1 : screen_columns(*s);
  cursor_.x = x_at_column(*s, std::min(row * width + goal, limit));
}

}  // namespace platform::editor
