// mirka-edit: a small full-screen editor for Shift-JIS text that starts the
// add-in on the word under the cursor. The editor reacts to keys and draws
// frames; the terminal, the files and the add-in are reached through
// TextEditorIo, so tests drive it with fed keys. The text is the editor
// stand-in's buffer, so both editors see lines and characters alike.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "editors/mirka-edit/addin_run.h"
#include "platform/editor/edit_buffer.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/text_window.h"
#include "platform/text/display_codec.h"

namespace mirka_edit {

using platform::editor::EditBuffer;
using platform::terminal::Frame;
using platform::terminal::Key;
using platform::text::DisplayCodec;

struct TextEditorIo {
  std::function<AddinResult(const AddinRequest&)> run_addin;
  // Writes the file; false with a reason when it cannot.
  std::function<bool(const std::string& bytes, std::string& error)> save;
};

class TextEditor {
 public:
  TextEditor(std::string name, EditBuffer buffer, const DisplayCodec& codec, TextEditorIo io);

  void set_size(int rows, int cols);
  // Acts on one key; false when the editor is to end.
  bool handle_key(const Key& key);
  Frame draw();

  void set_message(std::string text) { message_ = std::move(text); }
  const EditBuffer& buffer() const { return buffer_; }
  bool modified() const { return state_id_ != saved_id_; }

 private:
  struct Snapshot {
    EditBuffer buffer;
    unsigned long id;
  };
  enum class Edit { kNone, kTyping, kOther };

  bool handle_edit_key(const Key& key);
  bool handle_quit_answer(const Key& key);
  void begin_edit(Edit kind);
  void undo();
  void save();
  void translate();
  int text_rows() const { return rows_ > 2 ? rows_ - 2 : 1; }

  std::string name_;
  EditBuffer buffer_;
  const DisplayCodec& codec_;
  TextEditorIo io_;
  int rows_ = 24, cols_ = 80;
  platform::terminal::WindowTop top_;
  size_t goal_col_ = 0;
  bool vertical_ = false;  // the last key moved up or down: keep the goal column
  std::string message_;
  bool asking_quit_ = false;
  std::vector<Snapshot> undo_;
  Edit last_edit_ = Edit::kNone;
  unsigned long state_id_ = 0, saved_id_ = 0, next_id_ = 1;
};

}  // namespace mirka_edit
