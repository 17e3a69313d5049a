// The edit buffer: the text as lines of bytes, each with its own line end,
// the cursor, the block marking and the copied text. Positions are 0-based
// here; the host's 1-based lines and columns are turned into them at the
// calls that take them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::editor {

enum class LineEnd : uint8_t { kNone, kLf, kCrLf };

struct Line {
  std::string bytes;  // without the line end
  LineEnd end = LineEnd::kNone;
  bool created = false;  // made past the last line by set_cursor
};

struct Position {
  size_t line = 0;
  size_t x = 0;  // byte offset in the line; may stand past its end
  bool operator==(const Position&) const = default;
};

constexpr size_t kMaxLines = 65535;       // the host's line numbers are 16 bits
constexpr size_t kGetLBytes = 1599;       // a line handed out, without its NUL
constexpr size_t kMaxStartColumn = 1599;  // the start cursor may stand this far out

class EditBuffer {
 public:
  // The text split at every LF (a CR before it belongs to the line end).
  // An empty text is one empty line without a line end. Line breaks made
  // later take the kind of the first line end, or kind_without_ends.
  explicit EditBuffer(std::string_view text = {}, LineEnd kind_without_ends = LineEnd::kCrLf);

  // The text as the run leaves it: created lines still empty at the end are
  // dropped, and the line before gets their line end back.
  std::string text() const;
  // The cursor that goes with text(): moved onto the last kept line when
  // its line was dropped.
  Position final_cursor() const;

  size_t line_count() const { return lines_.size(); }
  const Line& line(size_t i) const { return lines_[i]; }
  Position cursor() const { return cursor_; }
  LineEnd kind() const { return kind_; }  // line end given to new breaks

  // The cursor of the session's start: line clamped, a column inside a
  // character on its lead byte, a column past the end kept up to 1599.
  void place_start_cursor(uint64_t line1, uint64_t column1);

  // Adi_GetL: line n (1-based) into out (room for kGetLBytes + 1), cut at a
  // character boundary, NUL-terminated; an unknown line gives "".
  void get_line(size_t n1, char* out) const;
  // Adi_SetCursor: 1-based line and column (0 taken as 1), see the table.
  void set_cursor(uint32_t line1, uint32_t column1);
  // Adi_GetC: byte, lead * 256 + trail, or 0Dh at the end of the line.
  uint16_t char_at_cursor() const;
  // Adi_InpS: inserts at the cursor, which ends right after the inserted
  // bytes; LF breaks the line, CR is dropped.
  void insert_text(std::string_view text);

  void left(uint32_t count);
  void right(uint32_t count);
  // Down by screen lines of a window width columns wide.
  void down(uint32_t count, unsigned width);
  void line_break();  // 014Ch
  // Backspace: the character before the cursor goes, or at the start of a
  // line the line joins the one before.
  void delete_before();
  // Delete: the character at the cursor goes, or at the end of a line the
  // next line joins it; at the end of the text its last line end goes.
  void delete_at();

  // Blocks: 0142h, 0242h, 0442h, 0342h, 0542h, and 09h's drop.
  void mark_begin();
  void mark_end();
  void copy_block();
  void delete_block();
  void paste();
  void drop_marking();
  // The block as it stands (ordered, clamped); false without one.
  bool block(Position& from, Position& to) const;
  bool marking() const { return marking_; }
  const std::string& copied() const { return copied_; }

  // Screen geometry at a window width.
  static size_t screen_columns(std::string_view line);
  static size_t screen_lines(std::string_view line, unsigned width);
  // The cursor's screen column within its line.
  size_t cursor_column() const;

 private:
  enum class Breaks { kTyped, kKept };
  size_t clamped_x() const;
  Position clamp(Position p) const;
  void break_line(LineEnd first_part);
  void join_next(size_t line);
  void insert_bytes(std::string_view text, Breaks breaks);
  std::string block_bytes(Position from, Position to) const;

  std::vector<Line> lines_;
  LineEnd kind_ = LineEnd::kCrLf;
  Position cursor_;
  bool marking_ = false;  // the block follows the cursor
  bool fixed_ = false;    // the block is fixed between mark_ and fixed_end_
  Position mark_;
  Position fixed_end_;
  std::string copied_;
  bool has_copy_ = false;
};

// The bytes of a line end.
std::string_view line_end_bytes(LineEnd end);

}  // namespace platform::editor
