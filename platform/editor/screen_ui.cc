// The full-screen terminal: drawing, messages and key reads. The line input
// and the menu are in screen_dialogs.cc.
#include "platform/editor/screen_ui.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/editor/console_key.h"
#include "platform/terminal/raw_mode.h"

namespace platform::editor {

using terminal::draw_text_window;
using terminal::FdKeyBytes;
using terminal::Frame;
using terminal::Key;
using terminal::KeyName;
using terminal::TextSpan;
using terminal::TextView;
using text::DisplayCodec;
using text::Glyph;

ScreenUi::ScreenUi(const Editor& ed, const char* codeset, ScreenIo io) : ed_(ed), codec_(codeset), io_(std::move(io)) {}

ScreenUi::~ScreenUi() { finish(); }

// Lays the text out glyph by glyph and returns the column after the last one, which is where
// draw() puts the hint. A glyph that would cross max_col is left out whole: at column 79 of 80 a
// width of 2 gives 81, so the loop ends.
int ScreenUi::put_sjis(Frame& f, int row, int col, std::string_view sjis, int max_col, bool reverse, bool bold) const {
  for (size_t i = 0; i < sjis.size();) {
    Glyph g = codec_.glyph(sjis.data() + i, sjis.size() - i);
    // A tab takes one blank cell. Sent as it is, it would move the terminal's cursor by the
    // terminal's own tab stops and the columns counted here would no longer match.
    if (sjis[i] == '\t') g = Glyph{" ", 1, 1};
    if (col + g.width > max_col) break;
    col = f.put(row, col, g.shown, g.width, reverse, bold);
    i += static_cast<size_t>(g.bytes);
  }
  return col;
}

// Composes the whole screen anew from the editor and the fields, so the other methods only set
// fields and draw. With 24 rows the banner is row 0, the text rows 1 to 22 and the message row 23.
void ScreenUi::draw() {
  int rows = 24, cols = 80;
  if (io_.size) io_.size(rows, cols);
  rows = std::max(rows, 4);
  cols = std::max(cols, 10);
  // Held progress reaches the message line only here, so whatever causes a draw also shows the
  // newest progress and restarts the interval that message() measures.
  if (progress_pending_) {
    message_ = progress_;
    hint_.clear();
    progress_pending_ = false;
    last_progress_ = io_.now_ms ? io_.now_ms() : 0;
  }
  Frame f(rows, cols);
  put_sjis(f, 0, 0, banner_, cols, false, true);

  const EditBuffer& b = ed_.buffer;
  TextView v;
  v.line_count = b.line_count();
  v.line = [&b](size_t i) { return std::string_view(b.line(i).bytes); };
  const Position c = b.cursor();
  // An x past the line's end is shown at the end: 12 on a line of 5 bytes becomes 5.
  v.cursor = {c.line, std::min(c.x, b.line(std::min(c.line, b.line_count() - 1)).bytes.size())};
  Position from, to;
  if (b.block(from, to)) {
    v.has_block = true;
    // Across lines the block is whole lines with their line ends.
    v.block = from.line == to.line ? TextSpan{{from.line, from.x}, {to.line, to.x}}
                                   : TextSpan{{from.line, 0}, {to.line + 1, 0}};
  }
  const int width = std::min(static_cast<int>(ed_.width), cols);
  draw_text_window(f, 1, rows - 2, width, codec_, v, top_);

  const int msg_row = rows - 1;
  int end = put_sjis(f, msg_row, 0, message_, cols, false);
  end = f.put_text(msg_row, end, hint_);
  // A message that fills the row ends at column cols, one past the last cell, hence the minimum.
  if (cursor_on_message_) f.set_cursor(msg_row, std::min(end, cols - 1));
  // The menu box and the input line come after the text and the message because they cover cells
  // those have already filled.
  if (menu_) draw_menu(f, 1, rows - 2);
  if (line_) draw_line_input(f, msg_row);

  if (io_.write) io_.write(f.render());
  frame_ = std::move(f);
  ++draws_;
}

// A resize is not handed to the caller: the loop draws again, which asks for the new size. Without
// a key source the answer is kClosed, which ends a question instead of repeating it forever.
Key ScreenUi::wait_key() {
  for (;;) {
    draw();
    if (!io_.keys) return Key{KeyName::kClosed, 0, {}};
    Key k = terminal::read_key(*io_.keys);
    if (k.name != KeyName::kResize) return k;
  }
}

void ScreenUi::print(std::string_view text) {
  banner_.assign(text);
  draw();
}

void ScreenUi::message(std::string_view text, bool wait) {
  if (wait) {
    message_.assign(text);
    hint_.clear();
    // Progress still pending would replace this message in the draw that wait_key() does.
    progress_pending_ = false;
    cursor_on_message_ = true;
    wait_key();
    cursor_on_message_ = false;
    message_.clear();
    return;
  }
  progress_.assign(text);
  progress_pending_ = true;
  const long now = io_.now_ms ? io_.now_ms() : 0;
  // The first progress message is drawn whatever the clock says. Later ones within the interval
  // stay in progress_, where a newer text replaces them, until some draw shows them.
  if (!progress_drawn_once_ || now - last_progress_ >= kProgressIntervalMs) {
    progress_drawn_once_ = true;
    draw();
  }
}

bool ScreenUi::yes_no(std::string_view text) {
  message_.assign(text);
  hint_ = " (Y/N)";
  progress_pending_ = false;  // the question is newer than any progress line
  cursor_on_message_ = true;
  bool yes = false;
  for (;;) {
    const Key k = wait_key();
    if (k.name == KeyName::kByte && (k.byte == 'y' || k.byte == 'Y')) {
      yes = true;
      break;
    }
    // Esc and closed input count as no; any other key asks again.
    if (k.name == KeyName::kEscape || k.name == KeyName::kClosed ||
        (k.name == KeyName::kByte && (k.byte == 'n' || k.byte == 'N')))
      break;
  }
  cursor_on_message_ = false;
  message_.clear();
  hint_.clear();
  return yes;
}

int ScreenUi::read_key() {
  if (!queued_.empty()) {
    // The cast keeps bytes from 80h up positive: 82h is returned as 130, not as a negative number.
    const int c = static_cast<unsigned char>(queued_[0]);
    queued_.erase(0, 1);
    return c;
  }
  const Key k = wait_key();
  if (k.name == KeyName::kChar) {
    // A typed character gives its Shift-JIS bytes, one a read.
    const std::string s = codec_.to_sjis(k.text);
    if (s.empty()) return 0x00;
    // For the two bytes 82h A0h this call returns 82h and the next one A0h, without drawing or
    // waiting.
    queued_ = s.substr(1);
    return static_cast<unsigned char>(s[0]);
  }
  return console_key_code(k);
}

void ScreenUi::refresh(const EditBuffer&) { draw(); }

void ScreenUi::finish() {
  // Both finish_session() and the destructor come here; the flag lets the terminal be given back
  // only once.
  if (finished_) return;
  finished_ = true;
  if (io_.finish) io_.finish();
}

namespace {

// Asked once for every progress message, which can come once per record of
// an index build: the coarse clock is a plain memory read and fine enough
// for the throttle.
long monotonic_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

void write_stdout(const std::string& s) { terminal::write_all(STDOUT_FILENO, s.data(), s.size()); }

}  // namespace

std::unique_ptr<Ui> make_screen_ui(const Editor& ed) {
  const char* term = std::getenv("TERM");
  // Decided before raw mode is entered, since the line terminal enters it itself with other
  // options.
  if (!term || !*term || std::strcmp(term, "dumb") == 0) return make_terminal_ui();
  // Ctrl-C still stops the add-in; nothing is written back after it.
  if (!terminal::enter_raw_terminal(STDIN_FILENO, terminal::RawOptions{true, true})) return make_terminal_ui();
  ScreenIo io;
  io.keys = std::make_shared<FdKeyBytes>(STDIN_FILENO);
  io.write = write_stdout;
  io.size = [](int& rows, int& cols) {
    // The flag is taken before the size is read, so a resize between the two raises it again and
    // is not lost.
    terminal::take_resize_flag();
    terminal::terminal_size(STDOUT_FILENO, rows, cols);
  };
  io.now_ms = monotonic_ms;
  io.finish = terminal::leave_raw_terminal;
  return std::make_unique<ScreenUi>(ed, nullptr, std::move(io));
}

}  // namespace platform::editor
