// mirka-edit: a small full-screen editor for Shift-JIS text that starts the
// add-in on the word under the cursor. The editor reacts to keys and draws
// frames; the terminal, the files and the add-in are reached through
// MiniEditorIo, so tests drive it with fed keys.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/editor/mini_addin.h"
#include "platform/editor/mini_buffer.h"
#include "platform/editor/term_frame.h"
#include "platform/editor/term_keys.h"
#include "platform/editor/term_text.h"
#include "platform/editor/term_window.h"

namespace platform::editor {

struct MiniEditorIo {
  std::function<AddinResult(const AddinRequest&)> run_addin;
  // Writes the file; false with a reason when it cannot.
  std::function<bool(const std::string& bytes, std::string& error)> save;
};

class MiniEditor {
 public:
  MiniEditor(std::string name, MiniBuffer buffer, const DisplayCodec& codec, MiniEditorIo io);

  void set_size(int rows, int cols);
  // Acts on one key; false when the editor is to end.
  bool handle_key(const Key& key);
  Frame draw();

  void set_message(std::string text) { message_ = std::move(text); }
  const MiniBuffer& buffer() const { return buffer_; }
  bool modified() const { return state_id_ != saved_id_; }

 private:
  struct Snapshot {
    std::vector<MiniLine> lines;
    TextPos cursor;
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
  MiniBuffer buffer_;
  const DisplayCodec& codec_;
  MiniEditorIo io_;
  int rows_ = 24, cols_ = 80;
  WindowTop top_;
  size_t goal_col_ = 0;
  bool vertical_ = false;  // the last key moved up or down: keep the goal column
  std::string message_;
  bool asking_quit_ = false;
  std::vector<Snapshot> undo_;
  Edit last_edit_ = Edit::kNone;
  unsigned long state_id_ = 0, saved_id_ = 0, next_id_ = 1;
};

// The program: opens path (a missing file is a new, empty one), edits it on
// the terminal, returns the exit status.
int run_mini_editor(const std::string& path);

}  // namespace platform::editor
