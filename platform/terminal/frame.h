// A whole screen as cells, built in memory and written to the terminal in
// one piece. Tests read the same cells back as text.
#pragma once
#include <string>
#include <vector>

namespace platform::terminal {

struct Cell {
  std::string shown = " ";  // empty: the right half of a wide character
  bool reverse = false;
  bool bold = false;
};

class Frame {
 public:
  Frame(int rows, int cols);
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  Cell& at(int row, int col) { return cells_[static_cast<size_t>(row * cols_ + col)]; }
  const Cell& at(int row, int col) const { return cells_[static_cast<size_t>(row * cols_ + col)]; }

  // Puts a glyph of width columns at row, col; returns the column after it.
  // A glyph that does not fit before the right edge is not drawn.
  int put(int row, int col, const std::string& shown, int width, bool reverse = false, bool bold = false);
  // Puts UTF-8 text from col on, its control bytes shown (escape_controls).
  int put_text(int row, int col, const std::string& text, bool reverse = false, bool bold = false);
  void fill_row(int row, bool reverse);

  void set_cursor(int row, int col) {
    cursor_row_ = row;
    cursor_col_ = col;
  }
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  void hide_cursor() { cursor_row_ = -1; }

  // The escape sequences that draw the whole frame.
  std::string render() const;
  // The frame as text: one line a row, trailing blanks cut, each run of
  // reverse video between '{' and '}'.
  std::string dump() const;

 private:
  int rows_, cols_;
  std::vector<Cell> cells_;
  int cursor_row_ = 0, cursor_col_ = 0;
};

}  // namespace platform::terminal
