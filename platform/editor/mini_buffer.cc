// mirka-edit's buffer operations.
#include "platform/editor/mini_buffer.h"

#include <algorithm>


namespace platform::editor {

// "a\r\nb" gives the lines "a" with CR LF and "b" with no end. A text that ends in a line end gets
// no empty line after it: "a\n" is one line.
MiniBuffer parse_text(const std::string& bytes) {
  MiniBuffer b;
  // A new MiniBuffer already has one empty line, which would otherwise stand before the text.
  b.lines.clear();
  size_t start = 0;
  bool first_end = true;
  while (start < bytes.size()) {
    const size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos) {
      b.lines.push_back({bytes.substr(start), ""});
      break;
    }
    // The check against start keeps the look back inside this line, and inside the text when it
    // begins with LF.
    const bool crlf = lf > start && bytes[lf - 1] == '\r';
    const size_t text_end = crlf ? lf - 1 : lf;
    b.lines.push_back({bytes.substr(start, text_end - start), crlf ? "\r\n" : "\n"});
    if (first_end) {
      b.newline = b.lines.back().end;
      first_end = false;
    }
    start = lf + 1;
  }
  // Empty input still needs a line for the cursor to stand on.
  if (b.lines.empty()) b.lines.push_back({});
  return b;
}

std::string join_text(const MiniBuffer& buffer) {
  std::string out;
  for (const MiniLine& l : buffer.lines) out += l.text + l.end;
  return out;
}

void move_left(MiniBuffer& b) {
  TextPos& c = b.cursor;
  if (c.col > 0) {
    // The byte before the cursor may be a trail byte, so char_start finds where its character
    // begins.
    c.col = char_start(b.lines[c.line].text, c.col - 1);
  } else if (c.line > 0) {
    --c.line;
    c.col = b.lines[c.line].text.size();
  }
}

void move_right(MiniBuffer& b) {
  TextPos& c = b.cursor;
  const std::string& t = b.lines[c.line].text;
  if (c.col < t.size()) {
    c.col += char_len(t, c.col);
  } else if (c.line + 1 < b.lines.size()) {
    ++c.line;
    c.col = 0;
  }
}

// goal stays with the caller and is not shortened here: with goal 10, a line of 4 bytes puts the
// cursor at 4, and the next long line brings it back to 10.
void move_vertical(MiniBuffer& b, long count, size_t goal) {
  const long last = static_cast<long>(b.lines.size()) - 1;
  const long line = std::clamp(static_cast<long>(b.cursor.line) + count, 0L, last);
  b.cursor.line = static_cast<size_t>(line);
  const std::string& t = b.lines[b.cursor.line].text;
  b.cursor.col = char_start(t, std::min(goal, t.size()));
}

void move_home(MiniBuffer& b) { b.cursor.col = 0; }
void move_end(MiniBuffer& b) { b.cursor.col = b.lines[b.cursor.line].text.size(); }

void insert_bytes(MiniBuffer& b, const std::string& bytes) {
  // The bytes stay within one line, so a line break has to go through break_line instead.
  b.lines[b.cursor.line].text.insert(b.cursor.col, bytes);
  b.cursor.col += bytes.size();
}

// Breaking "abcd" at column 2 leaves "ab" with the buffer's newline and "cd" with the old end, so
// a last line without an end still has none.
void break_line(MiniBuffer& b) {
  MiniLine& cur = b.lines[b.cursor.line];
  MiniLine rest{cur.text.substr(b.cursor.col), cur.end};
  cur.text.resize(b.cursor.col);
  cur.end = b.newline;
  // The insert may move the whole vector, so cur must not be used after it.
  b.lines.insert(b.lines.begin() + static_cast<long>(b.cursor.line) + 1, rest);
  ++b.cursor.line;
  b.cursor.col = 0;
}

// Joins line i+1 onto line i: line i takes the other's line end.
static void join_with_next(MiniBuffer& b, size_t i) {
  b.lines[i].text += b.lines[i + 1].text;
  b.lines[i].end = b.lines[i + 1].end;
  b.lines.erase(b.lines.begin() + static_cast<long>(i) + 1);
}

void delete_backward(MiniBuffer& b) {
  TextPos& c = b.cursor;
  if (c.col > 0) {
    const size_t start = char_start(b.lines[c.line].text, c.col - 1);
    b.lines[c.line].text.erase(start, c.col - start);
    c.col = start;
  } else if (c.line > 0) {
    --c.line;
    // Taken before the join, while the size still marks the place where the two texts will meet.
    c.col = b.lines[c.line].text.size();
    join_with_next(b, c.line);
  }
}

void delete_forward(MiniBuffer& b) {
  TextPos& c = b.cursor;
  std::string& t = b.lines[c.line].text;
  if (c.col < t.size()) {
    t.erase(c.col, char_len(t, c.col));
  } else if (c.line + 1 < b.lines.size()) {
    join_with_next(b, c.line);
  } else if (!b.lines[c.line].end.empty()) {
    b.lines[c.line].end.clear();  // the last line end goes
  }
}

}  // namespace platform::editor
