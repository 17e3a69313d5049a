// mirka-edit's text: lines of stored bytes, each with its own line end, so
// that any file, valid Shift-JIS or not, is saved byte for byte.
#pragma once
#include <string>
#include <vector>

#include "platform/editor/sjis_text.h"
#include "platform/editor/term_window.h"

namespace platform::editor {

struct MiniLine {
  std::string text;  // bytes without the line end
  std::string end;   // "\r\n", "\n", or "" (the last line, no line end)
};

struct MiniBuffer {
  std::vector<MiniLine> lines{MiniLine{}};  // never empty
  TextPos cursor;                           // on a character's first byte, or at the line's end
  std::string newline = "\r\n";             // the line end a line break makes
};

// Splits bytes at every LF (a CR before it belongs to the line end). A line
// break makes the kind of the first line end, CR LF when there is none.
MiniBuffer parse_text(const std::string& bytes);
// The bytes again; parse_text(b) joins back to b exactly.
std::string join_text(const MiniBuffer& buffer);

// Cursor moves by characters (a lead byte and its trail are one).
void move_left(MiniBuffer& b);
void move_right(MiniBuffer& b);
// Up or down by count lines, at the byte column goal (moved onto the
// character's first byte); the cursor stays in the text.
void move_vertical(MiniBuffer& b, long count, size_t goal);
void move_home(MiniBuffer& b);
void move_end(MiniBuffer& b);

// Edits at the cursor.
void insert_bytes(MiniBuffer& b, const std::string& bytes);
void break_line(MiniBuffer& b);
void delete_backward(MiniBuffer& b);  // Backspace: the character before, or joins lines
void delete_forward(MiniBuffer& b);   // Delete: the character at the cursor, or joins lines

}  // namespace platform::editor
