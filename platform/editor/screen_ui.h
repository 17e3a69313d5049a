// The full-screen terminal of an interactive run: the banner on top, the
// edit window around the cursor with the block in reverse video, the
// message line at the bottom, the line input on it and the menu as a box.
// The keys, the output and the clock come through ScreenIo, so tests feed
// key bytes and compare the frames.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/editor/editor.h"
#include "platform/editor/ui.h"
#include "platform/terminal/frame.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/text_window.h"
#include "platform/text/display_codec.h"

namespace platform::editor {

struct ScreenIo {
  std::shared_ptr<terminal::KeyBytes> keys;
  std::function<void(const std::string&)> write;   // the frame's bytes
  std::function<void(int& rows, int& cols)> size;  // the terminal's size
  std::function<long()> now_ms;                    // a monotonic clock
  std::function<void()> finish;                    // gives the terminal back
};

class ScreenUi final : public Ui {
 public:
  // codeset: the terminal's (nullptr: the locale's).
  ScreenUi(const Editor& ed, const char* codeset, ScreenIo io);
  ~ScreenUi() override;

  void print(std::string_view text) override;
  void message(std::string_view text, bool wait) override;
  bool yes_no(std::string_view text) override;
  bool line_input(std::string_view prompt, std::string& line, size_t max_bytes, unsigned field_width) override;
  unsigned menu(std::string_view title, const std::vector<std::string_view>& items) override;
  int read_key() override;
  void refresh(const EditBuffer& buffer) override;
  void finish() override;

  const terminal::Frame& last_frame() const { return frame_; }
  int draws() const { return draws_; }

 private:
  struct LineEdit {
    std::string_view prompt;
    std::string text;  // Shift-JIS
    size_t pos = 0;    // byte offset of the cursor
    size_t first = 0;  // first byte shown in the field
    unsigned field_width = 0;
  };
  struct MenuBox {
    std::string_view title;
    const std::vector<std::string_view>* items = nullptr;
    size_t chosen = 0;  // from 0
    size_t top = 0;     // first item shown
  };

  void draw();
  terminal::Key wait_key();  // draws, then reads one key
  int put_sjis(terminal::Frame& f, int row, int col, std::string_view sjis, int max_col, bool reverse,
               bool bold = false) const;
  void draw_line_input(terminal::Frame& f, int row);
  void draw_menu(terminal::Frame& f, int first_row, int rows);
  bool edit_key(const terminal::Key& key, size_t room);

  const Editor& ed_;
  text::DisplayCodec codec_;
  ScreenIo io_;
  terminal::Frame frame_{1, 1};
  terminal::WindowTop top_;
  std::string banner_;
  std::string message_;   // shown on the message line
  std::string hint_;      // after it, in the terminal's set
  std::string progress_;  // the latest mode-1 message not drawn yet
  bool progress_pending_ = false;
  long last_progress_ = 0;
  bool progress_drawn_once_ = false;
  bool cursor_on_message_ = false;  // a message or question waits for its key
  LineEdit* line_ = nullptr;
  MenuBox* menu_ = nullptr;
  std::string queued_;  // Shift-JIS bytes of a typed character, for key reads
  bool finished_ = false;
  int draws_ = 0;
};

// The screen on standard input and output, in raw mode until finish(). A
// terminal that cannot place the cursor (TERM dumb or unset) gets the plain
// line-by-line terminal instead.
std::unique_ptr<Ui> make_screen_ui(const Editor& ed);

}  // namespace platform::editor
