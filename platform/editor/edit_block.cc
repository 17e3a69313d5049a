// Block marking, copy, delete and insert of the copied text.
// A block on one line is the bytes between its ends; a block over several
// lines is every line from the first to the last, with their line ends.
#include <utility>

#include "platform/editor/edit_buffer.h"

namespace platform::editor {

void EditBuffer::mark_begin() {
  mark_ = clamp(cursor_);
  marking_ = true;
  fixed_ = false;
}

void EditBuffer::mark_end() {
  if (marking_) {
    fixed_end_ = clamp(cursor_);
    marking_ = false;
    fixed_ = true;
  } else {
    fixed_ = false;
  }
}

void EditBuffer::drop_marking() {
  marking_ = false;
  fixed_ = false;
}

bool EditBuffer::block(Position& from, Position& to) const {
  if (!marking_ && !fixed_) return false;
  Position a = clamp(mark_);
  Position b = clamp(marking_ ? cursor_ : fixed_end_);
  if (b.line < a.line || (b.line == a.line && b.x < a.x)) std::swap(a, b);
  from = a;
  to = b;
  return true;
}

std::string EditBuffer::block_bytes(Position from, Position to) const {
  if (from.line == to.line) return lines_[from.line].bytes.substr(from.x, to.x - from.x);
  std::string out;
  for (size_t i = from.line; i <= to.line; ++i) {
    out += lines_[i].bytes;
    out += line_end_bytes(lines_[i].end);
  }
  return out;
}

void EditBuffer::copy_block() {
  Position from, to;
  if (!block(from, to)) return;
  copied_ = block_bytes(from, to);
  has_copy_ = true;
}

void EditBuffer::delete_block() {
  Position from, to;
  if (!block(from, to)) return;
  drop_marking();
  if (from.line == to.line) {
    lines_[from.line].bytes.erase(from.x, to.x - from.x);
    cursor_ = from;
    return;
  }
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(from.line),
               lines_.begin() + static_cast<std::ptrdiff_t>(to.line + 1));
  if (lines_.empty()) lines_.push_back(Line{});
  if (from.line < lines_.size()) {
    cursor_ = {from.line, 0};
  } else {
    // The block ran to the end of the text: the cursor goes to its new end.
    cursor_ = {lines_.size() - 1, lines_.back().bytes.size()};
  }
}

void EditBuffer::paste() {
  if (has_copy_) insert_bytes(copied_, Breaks::kKept);
}

}  // namespace platform::editor
