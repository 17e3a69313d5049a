// Frame cells and their rendering. Each row is cleared before it is drawn,
// so the last column can be written without a pending wrap erasing it.
#include "platform/terminal/frame.h"

#include "platform/text/display_codec.h"

namespace platform::terminal {

// The members are initialised in declared order, so cells_ is sized from the clamped rows_ and
// cols_; a 0 x 0 request still gives one cell.
Frame::Frame(int rows, int cols)
    : rows_(rows < 1 ? 1 : rows), cols_(cols < 1 ? 1 : cols), cells_(static_cast<size_t>(rows_ * cols_)) {}

int Frame::put(int row, int col, const std::string& shown, int width, bool reverse, bool bold) {
  // The column moves on even when nothing is drawn: at column 79 of 80, a glyph two wide returns
  // 81, so narrower text after it is refused too.
  if (row < 0 || row >= rows_ || col < 0 || width < 1 || col + width > cols_) return col + width;
  // One blank per cell lets render() and dump() trim them, since both compare a cell with a single
  // " ".
  if (width > 1 && shown == std::string(static_cast<size_t>(width), ' ')) {  // a tab: plain blanks
    for (int k = 0; k < width; ++k) put(row, col + k, " ", 1, reverse, bold);
    return col + width;
  }
  Cell& c = at(row, col);
  c.shown = shown;
  c.reverse = reverse;
  c.bold = bold;
  // Emptied cells add nothing to the output; old text left here would push the rest of the row
  // right.
  for (int k = 1; k < width; ++k) {
    Cell& r = at(row, col + k);
    r.shown.clear();
    r.reverse = reverse;
    r.bold = bold;
  }
  return col + width;
}

// Escaping comes first so that widths are measured on what is drawn: a tab arrives as "^I" and
// takes two columns.
int Frame::put_text(int row, int col, const std::string& raw, bool reverse, bool bold) {
  const std::string text = text::escape_controls(raw);
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    size_t len = text::utf8_lead_length(c);
    if (i + len > text.size()) len = text.size() - i;
    const std::string ch = text.substr(i, len);
    col = put(row, col, ch, text::utf8_width(ch), reverse, bold);
    i += len;
  }
  return col;
}

void Frame::fill_row(int row, bool reverse) {
  if (row < 0 || row >= rows_) return;
  for (int c = 0; c < cols_; ++c) at(row, c) = Cell{" ", reverse, false};
}

std::string Frame::render() const {
  std::string out = "\x1b[?25l";
  for (int r = 0; r < rows_; ++r) {
    // Attributes are reset before the erase, so the row clears to the default background and
    // starts with rev and bold false.
    out += "\x1b[" + std::to_string(r + 1) + ";1H\x1b[0m\x1b[2K";
    // Trailing plain blanks are already cleared.
    int last = cols_ - 1;
    while (last >= 0 && at(r, last).shown == " " && !at(r, last).reverse) --last;
    bool rev = false, bold = false;
    for (int c = 0; c <= last; ++c) {
      const Cell& cell = at(r, c);
      if (cell.shown.empty()) continue;
      if (cell.reverse != rev || cell.bold != bold) {
        // Starting from 0 drops the old attributes: going from bold to reverse sends "\x1b[0;7m".
        out += "\x1b[0";
        if (cell.bold) out += ";1";
        if (cell.reverse) out += ";7";
        out += "m";
        rev = cell.reverse;
        bold = cell.bold;
      }
      out += cell.shown;
    }
    out += "\x1b[0m";
  }
  // After hide_cursor() the row is -1, and the cursor stays hidden as the first sequence left it.
  if (cursor_row_ >= 0) {
    out += "\x1b[" + std::to_string(cursor_row_ + 1) + ";" + std::to_string(cursor_col_ + 1) + "H";
    out += "\x1b[?25h";
  }
  return out;
}

std::string Frame::dump() const {
  std::string out;
  for (int r = 0; r < rows_; ++r) {
    std::string line;
    bool rev = false;
    size_t keep = 0;
    for (int c = 0; c < cols_; ++c) {
      const Cell& cell = at(r, c);
      if (cell.reverse != rev) {
        line += cell.reverse ? '{' : '}';
        rev = cell.reverse;
        keep = line.size();
      }
      line += cell.shown;
      // keep marks the end of the last content worth showing; reverse blanks count, plain ones
      // after it are cut.
      if (cell.shown != " " || cell.reverse) keep = line.size();
    }
    if (rev) {
      line += '}';
      keep = line.size();
    }
    line.resize(keep);
    out += line + "\n";
  }
  return out;
}

}  // namespace platform::terminal
