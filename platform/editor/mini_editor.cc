// mirka-edit's keys and screen. Undo keeps whole snapshots: a run of typed
// characters is one step, every other edit is one, and so is everything
// the add-in changed in one run.
#include "platform/editor/mini_editor.h"

#include <algorithm>

namespace platform::editor {
namespace {

// Each step holds a copy of all lines, so this bounds the memory that undo takes.
constexpr size_t kUndoDepth = 200;
constexpr char kHelp[] = "^S save  ^Q quit  ^T translate  ^Z undo";

enum Ctrl : unsigned char {
  kCtrlL = 0x0C, kCtrlQ = 0x11, kCtrlS = 0x13, kCtrlT = 0x14, kCtrlZ = 0x1A,
};

}  // namespace

MiniEditor::MiniEditor(std::string name, MiniBuffer buffer, const DisplayCodec& codec, MiniEditorIo io)
    : name_(std::move(name)), buffer_(std::move(buffer)), codec_(codec), io_(std::move(io)) {}

void MiniEditor::set_size(int rows, int cols) {
  // The last two rows are the status and the message line, so three rows leave one for text.
  rows_ = std::max(rows, 3);
  cols_ = std::max(cols, 10);
}

// Returns false when the editor should end. A resize comes first, so that it neither answers an
// open question nor clears its message. A closed input ends the editor in both states, through
// handle_quit_answer while the question is open.
bool MiniEditor::handle_key(const Key& key) {
  if (key.name == KeyName::kResize) return true;
  if (asking_quit_) return handle_quit_answer(key);
  if (key.name == KeyName::kClosed) return false;
  return handle_edit_key(key);
}

bool MiniEditor::handle_quit_answer(const Key& key) {
  // Any key that is not a plain byte becomes 0 and so counts as another answer, which returns to
  // editing.
  const unsigned char c = key.name == KeyName::kByte ? key.byte : 0;
  if (c == 'y' || c == 'Y') {
    asking_quit_ = false;
    save();
    return modified();  // stays open when the save failed
  }
  if (c == 'n' || c == 'N' || key.name == KeyName::kClosed) return false;
  asking_quit_ = false;
  message_.clear();
  return true;
}

// Must be called before the buffer changes, since it stores the state that undo goes back to.
// Within a typing run only the first character stores one.
void MiniEditor::begin_edit(Edit kind) {
  if (kind != Edit::kTyping || last_edit_ != Edit::kTyping) {
    // The id goes with the text, so undoing back to the saved state makes state_id_ equal to
    // saved_id_ again.
    undo_.push_back({buffer_.lines, buffer_.cursor, state_id_});
    if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
  }
  last_edit_ = kind;
  // Ids are not reused: an edit made after an undo gets a new one and cannot pass for the saved
  // state.
  state_id_ = next_id_++;
}

bool MiniEditor::handle_edit_key(const Key& key) {
  message_.clear();
  const bool was_vertical = vertical_;
  vertical_ = false;
  // A run of vertical moves keeps the column it started from, so going through a short line does
  // not lose it; any other key starts the goal afresh.
  if (!was_vertical) goal_col_ = buffer_.cursor.col;
  const Edit before = last_edit_;
  last_edit_ = Edit::kNone;  // any key but typing ends a typing run
  switch (key.name) {
    case KeyName::kUp:
    case KeyName::kDown:
    case KeyName::kPageUp:
    case KeyName::kPageDown: {
      // A page keeps one row of the old view, and moves at least one line in a tiny window.
      const long page = std::max(1, text_rows() - 1);
      const long by = key.name == KeyName::kUp ? -1 : key.name == KeyName::kDown ? 1
                      : key.name == KeyName::kPageUp ? -page : page;
      move_vertical(buffer_, by, goal_col_);
      vertical_ = true;
      return true;
    }
    case KeyName::kLeft: move_left(buffer_); return true;
    case KeyName::kRight: move_right(buffer_); return true;
    case KeyName::kHome: move_home(buffer_); return true;
    case KeyName::kEnd: move_end(buffer_); return true;
    case KeyName::kDelete:
      begin_edit(Edit::kOther);
      delete_forward(buffer_);
      return true;
    case KeyName::kChar: {
      // Puts back what was cleared above; otherwise begin_edit would see no typing before and make
      // every character its own undo step.
      last_edit_ = before;
      begin_edit(Edit::kTyping);
      insert_bytes(buffer_, codec_.to_sjis(key.text));
      return true;
    }
    case KeyName::kByte: break;
    default: return true;
  }
  const unsigned char c = key.byte;
  if (c == 0x0D || c == 0x0A) {
    begin_edit(Edit::kOther);
    break_line(buffer_);
  } else if (c == 0x7F || c == 0x08) {
    begin_edit(Edit::kOther);
    delete_backward(buffer_);
  } else if (c == 0x09 || (c >= 0x20 && c < 0x7F) || (c >= 0x80 && codec_.passthrough())) {
    last_edit_ = before;
    begin_edit(Edit::kTyping);
    insert_bytes(buffer_, std::string(1, static_cast<char>(c)));
  } else if (c == kCtrlS) {
    save();
  } else if (c == kCtrlQ) {
    // With nothing to save the editor ends at once, without the question.
    if (!modified()) return false;
    asking_quit_ = true;
    message_ = "Save changes to " + name_ + "? (y = save and quit, n = quit, other = stay)";
  } else if (c == kCtrlT) {
    translate();
  } else if (c == kCtrlZ) {
    undo();
  } else if (c == kCtrlL) {
    top_ = {};
  }
  return true;
}

void MiniEditor::undo() {
  if (undo_.empty()) {
    message_ = "Nothing to undo";
    return;
  }
  Snapshot s = std::move(undo_.back());
  undo_.pop_back();
  buffer_.lines = std::move(s.lines);
  buffer_.cursor = s.cursor;
  state_id_ = s.id;
}

void MiniEditor::save() {
  std::string error;
  const std::string bytes = join_text(buffer_);
  // A missing save function is treated as a failed save. saved_id_ moves only after success, so a
  // failure leaves the text marked as changed.
  if (!io_.save || !io_.save(bytes, error)) {
    message_ = "Cannot save " + name_ + ": " + error;
    return;
  }
  saved_id_ = state_id_;
  message_ = "Saved " + name_ + " (" + std::to_string(bytes.size()) + " bytes)";
}

void MiniEditor::translate() {
  if (!io_.run_addin) return;
  AddinRequest req;
  req.text = join_text(buffer_);
  req.cursor = buffer_.cursor;
  req.width = std::clamp(cols_, 10, 1000);
  AddinResult r = io_.run_addin(req);
  message_ = r.message;
  if (r.changed) {
    // Stores the old text before it is replaced; a run that changed nothing adds no undo step.
    begin_edit(Edit::kOther);
    const std::string newline = buffer_.newline;
    buffer_ = parse_text(r.text);
    // A text without any line end does not show which kind it uses, and parse_text would fall back
    // to CR LF, so the kind in use before is kept.
    if (buffer_.lines.size() == 1 && buffer_.lines[0].end.empty()) buffer_.newline = newline;
  }
  // The cursor where the add-in left it, kept inside the text.
  TextPos c = r.cursor;
  // The add-in's position may lie beyond the text. There is always at least one line, so the
  // subtraction cannot wrap.
  c.line = std::min(c.line, buffer_.lines.size() - 1);
  const std::string& t = buffer_.lines[c.line].text;
  c.col = char_start(t, std::min(c.col, t.size()));
  buffer_.cursor = c;
  // Typing after the run starts a new undo step.
  last_edit_ = Edit::kNone;
}

Frame MiniEditor::draw() {
  Frame frame(rows_, cols_);
  TextView view;
  view.line_count = buffer_.lines.size();
  view.line = [this](size_t i) { return std::string_view(buffer_.lines[i].text); };
  view.cursor = buffer_.cursor;
  // top_ is passed in and kept between calls, so the view scrolls on from where it was.
  draw_text_window(frame, 0, text_rows(), cols_, codec_, view, top_);
  const int cr = frame.cursor_row(), cc = frame.cursor_col();

  const int status = rows_ - 2;
  frame.fill_row(status, true);
  std::string left = " ";
  left += name_;
  if (modified()) left += " [+]";
  std::string right = "L";
  right += std::to_string(buffer_.cursor.line + 1) + " C" + std::to_string(buffer_.cursor.col + 1) + " ";
  frame.put_text(status, 0, left, true);
  // Written after the name, so the position wins where the two meet; on a screen too narrow for
  // it, it starts at column 0.
  frame.put_text(status, std::max(0, cols_ - static_cast<int>(right.size())), right, true);
  frame.put_text(rows_ - 1, 0, message_.empty() ? kHelp : message_);
  if (asking_quit_)
    frame.set_cursor(rows_ - 1, std::min(cols_ - 1, utf8_width(message_)));
  else
    frame.set_cursor(cr, cc);
  return frame;
}

}  // namespace platform::editor
