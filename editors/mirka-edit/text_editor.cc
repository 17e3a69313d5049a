// mirka-edit's keys and screen. Undo keeps whole snapshots: a run of typed
// characters is one step, every other edit is one, and so is everything
// the add-in changed in one run.
#include "editors/mirka-edit/text_editor.h"

#include <algorithm>
#include <cstdint>

namespace mirka_edit {

using platform::terminal::KeyName;

namespace {

// Turns each key into a change of the buffer, cursor or message, and draws the result as a Frame;
// handle_key returning false ends the program. Keys go to the quit question while it is open,
// otherwise to editing. Each edit must call begin_edit before it touches the buffer, because that
// stores the snapshot for undo and gives the text a new id. Save records the current id, and undo
// brings an old one back, so ids tell which state was saved without comparing texts.
constexpr size_t kUndoDepth = 200;
constexpr char kHelp[] = "^S save  ^Q quit  ^T translate  ^Z undo";

enum Ctrl : unsigned char {
  kCtrlL = 0x0C,
  kCtrlQ = 0x11,
  kCtrlS = 0x13,
  kCtrlT = 0x14,
  kCtrlZ = 0x1A,
};

// The cursor onto line (clamped to the text) at byte column x, moved onto
// the first byte of its character and kept within the line.
void move_to(EditBuffer& b, size_t line, size_t x) {
  line = std::min(line, b.line_count() - 1);
  // set_cursor counts from 1, the arguments here from 0. The cap on x keeps the added 1 from
  // wrapping to 0.
  b.set_cursor(static_cast<uint32_t>(line + 1), static_cast<uint32_t>(std::min<size_t>(x, UINT32_MAX - 1) + 1));
}

}  // namespace

TextEditor::TextEditor(std::string name, EditBuffer buffer, const DisplayCodec& codec, TextEditorIo io)
    : name_(std::move(name)), buffer_(std::move(buffer)), codec_(codec), io_(std::move(io)) {}

void TextEditor::set_size(int rows, int cols) {
  // Three rows are the least that hold one line of text above the status and message rows.
  rows_ = std::max(rows, 3);
  cols_ = std::max(cols, 10);
}

bool TextEditor::handle_key(const Key& key) {
  // Handled before anything else, so a resize neither answers the quit question nor breaks a run
  // of typing.
  if (key.name == KeyName::kResize) return true;
  if (asking_quit_) return handle_quit_answer(key);
  if (key.name == KeyName::kClosed) return false;
  return handle_edit_key(key);
}

bool TextEditor::handle_quit_answer(const Key& key) {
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

// Typing "abc" stores one snapshot, before the "a"; "b" and "c" find last_edit_ at kTyping and add
// none. Any other kind stores one each time.
void TextEditor::begin_edit(Edit kind) {
  if (kind != Edit::kTyping || last_edit_ != Edit::kTyping) {
    undo_.push_back({buffer_, state_id_});
    // Each snapshot is a whole buffer, so the depth bounds the memory: the 201st pushes out the
    // oldest.
    if (undo_.size() > kUndoDepth) undo_.erase(undo_.begin());
  }
  last_edit_ = kind;
  // Ids are not reused. If the text saved as 5 is edited to 6 and undone to 5, the next edit
  // becomes 7, which cannot be mistaken for a saved 6.
  state_id_ = next_id_++;
}

bool TextEditor::handle_edit_key(const Key& key) {
  message_.clear();
  const bool was_vertical = vertical_;
  vertical_ = false;
  // The column is remembered only when a run of vertical moves begins. Going down from byte 40
  // through a 5-byte line to a long one thus aims at 40 again, not at 5.
  if (!was_vertical) goal_col_ = buffer_.cursor().x;
  const Edit before = last_edit_;
  last_edit_ = Edit::kNone;  // any key but typing ends a typing run
  switch (key.name) {
    case KeyName::kUp:
    case KeyName::kDown:
    case KeyName::kPageUp:
    case KeyName::kPageDown: {
      const long page = std::max(1, text_rows() - 1);
      const long by = key.name == KeyName::kUp       ? -1
                      : key.name == KeyName::kDown   ? 1
                      : key.name == KeyName::kPageUp ? -page
                                                     : page;
      const long line = static_cast<long>(buffer_.cursor().line) + by;
      move_to(buffer_, static_cast<size_t>(std::max(0L, line)), goal_col_);
      vertical_ = true;
      return true;
    }
    case KeyName::kLeft:
      buffer_.left(1);
      return true;
    case KeyName::kRight:
      buffer_.right(1);
      return true;
    case KeyName::kHome:
      move_to(buffer_, buffer_.cursor().line, 0);
      return true;
    case KeyName::kEnd:
      move_to(buffer_, buffer_.cursor().line, buffer_.line(buffer_.cursor().line).bytes.size());
      return true;
    case KeyName::kDelete:
      begin_edit(Edit::kOther);
      buffer_.delete_at();
      return true;
    case KeyName::kChar: {
      // Puts back the kind cleared above, so that begin_edit can see whether this character
      // continues a typing run.
      last_edit_ = before;
      begin_edit(Edit::kTyping);
      buffer_.insert_text(codec_.to_sjis(key.text));
      return true;
    }
    case KeyName::kByte:
      break;
    default:
      return true;
  }
  const unsigned char c = key.byte;
  if (c == 0x0D || c == 0x0A) {
    begin_edit(Edit::kOther);
    buffer_.line_break();
  } else if (c == 0x7F || c == 0x08) {
    begin_edit(Edit::kOther);
    buffer_.delete_before();
  } else if (c == 0x09 || (c >= 0x20 && c < 0x7F) || (c >= 0x80 && codec_.passthrough())) {
    // A byte from 80h up is text only when the codec passes bytes through; otherwise it matches no
    // branch and is ignored.
    last_edit_ = before;
    begin_edit(Edit::kTyping);
    buffer_.insert_text(std::string(1, static_cast<char>(c)));
  } else if (c == kCtrlS) {
    save();
  } else if (c == kCtrlQ) {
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

void TextEditor::undo() {
  if (undo_.empty()) {
    message_ = "Nothing to undo";
    return;
  }
  Snapshot s = std::move(undo_.back());
  undo_.pop_back();
  buffer_ = std::move(s.buffer);
  // The id returns with the text, so undoing back to the saved state counts as saved again. The
  // undone state is dropped; there is no redo.
  state_id_ = s.id;
}

void TextEditor::save() {
  std::string error;
  const std::string bytes = buffer_.text();
  if (!io_.save || !io_.save(bytes, error)) {
    message_ = "Cannot save " + name_ + ": " + error;
    return;
  }
  // Reached only after a successful save, so a failed one leaves the text marked as modified and
  // the quit answer "y" keeps the editor open.
  saved_id_ = state_id_;
  message_ = "Saved " + name_ + " (" + std::to_string(bytes.size()) + " bytes)";
}

void TextEditor::translate() {
  if (!io_.run_addin) return;
  AddinRequest req;
  req.text = buffer_.text();
  req.cursor = buffer_.cursor();
  req.width = std::clamp(cols_, 10, 1000);
  AddinResult r = io_.run_addin(req);
  message_ = r.message;
  // A run that changed nothing adds no undo step and leaves the id alone. A failed run returns the
  // request's own cursor, so the move below changes nothing then.
  if (r.changed) {
    begin_edit(Edit::kOther);
    buffer_ = EditBuffer(r.text, buffer_.kind());
  }
  // The cursor where the add-in left it, kept inside the text.
  move_to(buffer_, r.cursor.line, r.cursor.x);
  last_edit_ = Edit::kNone;
}

Frame TextEditor::draw() {
  Frame frame(rows_, cols_);
  platform::terminal::TextView view;
  view.line_count = buffer_.line_count();
  view.line = [this](size_t i) { return std::string_view(buffer_.line(i).bytes); };
  view.cursor = {buffer_.cursor().line, buffer_.cursor().x};
  platform::terminal::draw_text_window(frame, 0, text_rows(), cols_, codec_, view, top_);
  const int cr = frame.cursor_row(), cc = frame.cursor_col();

  const int status = rows_ - 2;
  frame.fill_row(status, true);
  std::string left = " ";
  left += name_;
  if (modified()) left += " [+]";
  std::string right = "L";
  right += std::to_string(buffer_.cursor().line + 1) + " C" + std::to_string(buffer_.cursor().x + 1) + " ";
  frame.put_text(status, 0, left, true);
  // Drawn after the name, so a long name gives way to the position. "L12 C5 " has 7 characters and
  // starts at column 73 of 80. C counts bytes, not screen columns.
  frame.put_text(status, std::max(0, cols_ - static_cast<int>(right.size())), right, true);
  const int message_end = frame.put_text(rows_ - 1, 0, message_.empty() ? kHelp : message_);
  if (asking_quit_)
    frame.set_cursor(rows_ - 1, std::min(cols_ - 1, message_end));
  else
    frame.set_cursor(cr, cc);
  return frame;
}

}  // namespace mirka_edit
