// The edit buffer: lines and line ends, the host's line and cursor calls,
// and insertion.
#include "platform/editor/edit_buffer.h"

#include <algorithm>
#include <cstring>

#include "platform/text/sjis.h"

namespace platform::editor {

// Keeps the text as a list of lines that is never empty, each line carrying its own end, so that
// loading and then calling text() without edits gives back the same bytes. Typed text, pasted text
// and line_break all split lines through break_line, and both delete calls merge them through
// join_next; these two move the line end and the created mark along with the bytes. The cursor may
// stand past the end of its line, so the edits here clamp it before they touch the bytes.
std::string_view line_end_bytes(LineEnd end) {
  switch (end) {
    case LineEnd::kLf:
      return "\n";
    case LineEnd::kCrLf:
      return "\r\n";
    case LineEnd::kNone:
      break;
  }
  return {};
}

EditBuffer::EditBuffer(std::string_view text, LineEnd kind_without_ends) : kind_(kind_without_ends) {
  size_t start = 0;
  bool kind_seen = false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\n') continue;
    // The i > start test keeps text[i - 1] from reading before the text when it opens with LF.
    const bool crlf = i > start && text[i - 1] == '\r';
    Line l;
    l.bytes.assign(text.substr(start, i - start - (crlf ? 1 : 0)));
    l.end = crlf ? LineEnd::kCrLf : LineEnd::kLf;
    if (!kind_seen) {
      kind_ = l.end;
      kind_seen = true;
    }
    lines_.push_back(std::move(l));
    start = i + 1;
  }
  // A final line end opens no extra line: "a\n" is one line, while "a\nb" is two, the second with
  // kNone.
  if (start < text.size() || lines_.empty())
    lines_.push_back(Line{std::string(text.substr(start)), LineEnd::kNone, false});
}

namespace {
// Lines kept at write-back: created lines still empty at the end go.
size_t kept_lines(const std::vector<Line>& lines) {
  size_t n = lines.size();
  while (n > 0 && lines[n - 1].created && lines[n - 1].bytes.empty()) --n;
  return n;
}
}  // namespace

std::string EditBuffer::text() const {
  const size_t n = kept_lines(lines_);
  std::string out;
  size_t total = 0;
  for (size_t i = 0; i < n; ++i) total += lines_[i].bytes.size() + 2;
  out.reserve(total);
  for (size_t i = 0; i < n; ++i) {
    out += lines_[i].bytes;
    // The last kept line takes the line end of the first dropped one, which
    // carries the end the text's last line had.
    out += line_end_bytes(i + 1 == n && n < lines_.size() ? lines_[n].end : lines_[i].end);
  }
  return out;
}

Position EditBuffer::final_cursor() const {
  const size_t n = kept_lines(lines_);
  // With no line kept the text is empty, so the cursor goes to 0,0 and lines_[n - 1] is not
  // reached.
  if (cursor_.line < n || n == 0) return n == 0 ? Position{} : cursor_;
  return {n - 1, lines_[n - 1].bytes.size()};
}

void EditBuffer::place_start_cursor(uint64_t line1, uint64_t column1) {
  const size_t line = static_cast<size_t>(std::clamp<uint64_t>(line1, 1, lines_.size()) - 1);
  const std::string& s = lines_[line].bytes;
  uint64_t x = column1 == 0 ? 0 : column1 - 1;
  if (x <= s.size()) {
    x = text::char_start(s, static_cast<size_t>(x));
  } else {
    // Past the end, x is held to 1599, or to the line's length if that is greater. On a 10-byte
    // line column 50 gives x = 49 and column 2000 gives 1599.
    x = std::min<uint64_t>(x, std::max<uint64_t>(s.size(), kMaxStartColumn));
  }
  cursor_ = {line, static_cast<size_t>(x)};
}

void EditBuffer::get_line(size_t n1, char* out) const {
  if (n1 == 0 || n1 > lines_.size()) {
    out[0] = '\0';
    return;
  }
  const std::string& s = lines_[n1 - 1].bytes;
  const size_t n = text::cut_at_char(s, kGetLBytes);
  std::memcpy(out, s.data(), n);
  out[n] = '\0';
}

void EditBuffer::set_cursor(uint32_t line1, uint32_t column1) {
  size_t line = line1 == 0 ? 0 : line1 - 1;
  if (line == lines_.size()) {
    // One past the last: a new empty last line. It takes the text's last
    // line end, so that dropping it again gives that end back.
    Line& last = lines_.back();
    // Copies last.end before the next statement can change it; last must not be used after
    // push_back, which may move the lines.
    Line made{std::string(), last.end, true};
    // The old last line needs a real break now, or text() would run the two lines together. For
    // "a" without a line end, "a" gets kind_ and the new line kNone; if that line stays empty,
    // text() gives "a" again.
    if (last.end == LineEnd::kNone) last.end = kind_;
    lines_.push_back(std::move(made));
  } else if (line > lines_.size()) {
    line = lines_.size() - 1;
  }
  const std::string& s = lines_[line].bytes;
  const size_t x = column1 == 0 ? 0 : column1 - 1;
  cursor_ = {line, text::char_start(s, std::min(x, s.size()))};
}

uint16_t EditBuffer::char_at_cursor() const {
  const std::string& s = lines_[cursor_.line].bytes;
  if (cursor_.x >= s.size()) return 0x0D;
  const unsigned char b = static_cast<unsigned char>(s[cursor_.x]);
  if (text::char_bytes(s, cursor_.x) == 2)
    return static_cast<uint16_t>(b * 256 + static_cast<unsigned char>(s[cursor_.x + 1]));
  return b;
}

size_t EditBuffer::clamped_x() const { return std::min(cursor_.x, lines_[cursor_.line].bytes.size()); }

Position EditBuffer::clamp(Position p) const {
  // Marks stored earlier can lie beyond a text that has since shrunk. The line is limited first
  // because x is then measured against that line.
  p.line = std::min(p.line, lines_.size() - 1);
  const std::string& s = lines_[p.line].bytes;
  p.x = text::char_start(s, std::min(p.x, s.size()));
  return p;
}

void EditBuffer::break_line(LineEnd first_part) {
  const size_t x = clamped_x();
  Line& cur = lines_[cursor_.line];
  // The part after the cursor keeps the line end and the "created" mark.
  Line rest{cur.bytes.substr(x), cur.end, cur.created};
  cur.bytes.resize(x);
  cur.end = first_part;
  cur.created = false;
  // The insert may move the lines in memory, so cur must not be used from here on.
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(cursor_.line + 1), std::move(rest));
  cursor_ = {cursor_.line + 1, 0};
}

void EditBuffer::line_break() { break_line(kind_); }

// Line i takes the next line's bytes and its line end.
void EditBuffer::join_next(size_t i) {
  Line& l = lines_[i];
  l.bytes += lines_[i + 1].bytes;
  // The first line's own end is the break being removed, so the merged line ends as the second one
  // did. Callers make sure that line i + 1 exists.
  l.end = lines_[i + 1].end;
  l.created = lines_[i + 1].created;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(i + 1));
}

void EditBuffer::delete_before() {
  const size_t x = clamped_x();
  std::string& s = lines_[cursor_.line].bytes;
  if (x > 0) {
    // x - 1 may be the trail byte of a two-byte character; char_start steps back to its lead, so
    // both bytes go.
    const size_t start = text::char_start(s, x - 1);
    s.erase(start, x - start);
    cursor_.x = start;
  } else if (cursor_.line > 0) {
    --cursor_.line;
    // Taken before the join, while the size still marks the seam where the cursor belongs.
    cursor_.x = lines_[cursor_.line].bytes.size();
    join_next(cursor_.line);
  } else {
    cursor_.x = 0;
  }
}

void EditBuffer::delete_at() {
  cursor_.x = clamped_x();
  Line& l = lines_[cursor_.line];
  if (cursor_.x < l.bytes.size()) {
    l.bytes.erase(cursor_.x, text::char_bytes(l.bytes, cursor_.x));
  } else if (cursor_.line + 1 < lines_.size()) {
    join_next(cursor_.line);
  } else {
    l.end = LineEnd::kNone;
  }
}

void EditBuffer::insert_bytes(std::string_view text, Breaks breaks) {
  cursor_.x = clamped_x();
  size_t i = 0;
  // Each pass inserts the piece up to the next LF and then breaks the line. Inserting "ab\ncd" at
  // x = 1 in "xy" gives "xab" and "cdy", with the cursor at x = 2 on the second.
  while (i <= text.size()) {
    size_t lf = text.find('\n', i);
    const bool last = lf == std::string_view::npos;
    if (last) lf = text.size();
    std::string_view piece = text.substr(i, lf - i);
    LineEnd end = kind_;
    if (breaks == Breaks::kKept) {
      end = LineEnd::kLf;
      // A CR at the end of the last piece has no LF after it, so it stays as text.
      if (!last && !piece.empty() && piece.back() == '\r') {
        piece.remove_suffix(1);
        end = LineEnd::kCrLf;
      }
    }
    // Fetched anew on each pass, because break_line moves the cursor to another line and may move
    // the lines in memory.
    std::string& s = lines_[cursor_.line].bytes;
    if (breaks == Breaks::kTyped) {
      std::string kept;
      kept.reserve(piece.size());
      for (char c : piece)
        if (c != '\r') kept.push_back(c);
      s.insert(cursor_.x, kept);
      cursor_.x += kept.size();
    } else {
      s.insert(cursor_.x, piece);
      cursor_.x += piece.size();
    }
    if (last) break;
    break_line(end);
    i = lf + 1;
  }
}

void EditBuffer::insert_text(std::string_view text) { insert_bytes(text, Breaks::kTyped); }

}  // namespace platform::editor
