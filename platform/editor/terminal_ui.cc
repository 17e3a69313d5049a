// An interactive run on a terminal that cannot place the cursor (TERM dumb
// or unset, or raw mode refused): messages and questions as lines, keys
// read raw.
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/editor/console_key.h"
#include "platform/editor/edit_buffer.h"
#include "platform/editor/ui.h"
#include "platform/terminal/keys.h"
#include "platform/terminal/raw_mode.h"
#include "platform/text/display_codec.h"
#include "platform/text/sjis.h"

namespace platform::editor {
namespace {

using terminal::enter_raw_terminal;
using terminal::FdKeyBytes;
using terminal::Key;
using terminal::KeyName;
using terminal::leave_raw_terminal;
using terminal::RawOptions;
using text::DisplayCodec;

long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// Progress has two states: has_pending_ means a text is held back, on_progress_ that the current
// terminal line shows one without a line end. show_line(), key() and finish() first draw what is
// held, so output keeps the order of the calls.
class TerminalUi final : public Ui {
 public:
  TerminalUi() : keys_(STDIN_FILENO) {
    RawOptions options;
    options.keep_interrupt = true;
    options.alternate_screen = false;
    // Kept so that finish() leaves raw mode only if it was entered; after a refusal the keys are
    // still read, in the terminal's present mode.
    raw_ = enter_raw_terminal(STDIN_FILENO, options);
  }
  ~TerminalUi() override { finish(); }

  void print(std::string_view text) override { show_line(text); }

  void message(std::string_view text, bool wait) override {
    if (wait) {
      show_line(text);
      key();
      return;
    }
    pending_.assign(text);
    has_pending_ = true;
    // Within the interval the text is only held; a newer one replaces it, or the next line, key
    // wait or refresh shows it.
    if (now_ms() - last_progress_ >= kProgressIntervalMs) draw_pending();
  }

  bool yes_no(std::string_view text) override {
    show_line(std::string(text).append(" (y/n)"));
    while (true) {
      const Key k = key();
      if (k.name == KeyName::kEscape || k.name == KeyName::kClosed) return false;
      if (k.name != KeyName::kByte) continue;
      if (k.byte == 'y' || k.byte == 'Y') return true;
      if (k.byte == 'n' || k.byte == 'N') return false;
    }
  }

  bool line_input(std::string_view prompt, std::string& line, size_t max_bytes, unsigned) override {
    const size_t room = max_bytes;
    // The editing is done on a copy, so Esc or closed input leaves the caller's line as it was.
    // The cut never splits a character: two double-byte characters with room for 3 bytes leave the
    // first one.
    std::string edit = line.substr(0, text::cut_at_char(line, room));
    show_line(prompt);
    while (true) {
      // Rewrites the line before each key: CR returns to the first column and the escape sequence
      // erases to the right, so a deleted character disappears.
      write_out("\r\x1b[K", codec_.to_display(edit));
      const Key k = key();
      if (k.name == KeyName::kEscape || k.name == KeyName::kClosed) {
        write_out("\r\n");
        return false;
      }
      std::string typed;
      if (k.name == KeyName::kChar) typed = k.text;
      if (k.name == KeyName::kByte) {
        if (k.byte == 0x0D || k.byte == 0x0A) break;
        if (k.byte == 0x08 || k.byte == 0x7F) {
          // Removes a whole character: for "a" and a double-byte one, 3 bytes in all, the last
          // character starts at byte 1, so "a" remains.
          if (!edit.empty()) edit.resize(text::char_start(edit, edit.size() - 1));
          continue;
        }
        // Other control bytes leave typed empty and are ignored below.
        if (k.byte >= 0x20) typed.assign(1, static_cast<char>(k.byte));
      }
      if (typed.empty()) continue;
      const std::string sjis = codec_.to_sjis(typed);
      // A character that does not fit is dropped whole: with 1 byte left, a two-byte one is not
      // added.
      if (edit.size() + sjis.size() <= room) edit += sjis;
    }
    write_out("\r\n");
    line = edit;
    return true;
  }

  unsigned menu(std::string_view title, const std::vector<std::string_view>& items) override {
    show_line(title);
    for (size_t i = 0; i < items.size(); ++i)
      show_line(std::string("  ").append(std::to_string(i + 1)).append(". ").append(items[i]));
    std::string number;
    while (true) {
      write_out("\r\x1b[KNo. ", number);
      const Key k = key();
      if (k.name == KeyName::kEscape || k.name == KeyName::kClosed) break;
      if (k.name != KeyName::kByte) continue;
      if ((k.byte == 0x08 || k.byte == 0x7F) && !number.empty()) number.pop_back();
      // At most three digits are taken, so the number is 999 or less and the conversion below
      // cannot overflow.
      if (k.byte >= '0' && k.byte <= '9' && number.size() < 3) number.push_back(static_cast<char>(k.byte));
      if (k.byte == 0x0D && !number.empty()) {
        const unsigned n = static_cast<unsigned>(std::stoul(number));
        if (n >= 1 && n <= items.size()) {
          write_out("\r\n");
          return n;
        }
        // A number outside the list starts the entry over: with 5 items, 7 and Enter clears it and
        // waits again. Only Esc or closed input cancels, giving 0.
        number.clear();
      }
    }
    write_out("\r\n");
    return 0;
  }

  int read_key() override { return console_key_code(key()); }

  void refresh(const EditBuffer&) override { draw_pending(); }

  // The order matters: the last held progress is shown, its line is ended so that later output
  // starts on a new one, and only then is raw mode left.
  void finish() override {
    if (finished_) return;
    finished_ = true;
    draw_pending();
    if (on_progress_) write_out("\r\n");
    if (raw_) leave_raw_terminal();
  }

 private:
  // Held progress is drawn before the wait, or it would stay unseen for as long as no key comes. A
  // resize is skipped, since there is no frame to draw again.
  Key key() {
    draw_pending();
    while (true) {
      Key k = terminal::read_key(keys_);
      if (k.name != KeyName::kResize) return k;
    }
  }

  // Writes the pieces in order, then flushes.
  void write_out(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    // Empty pieces are skipped; a defaulted one has a null data pointer, which must not reach
    // fwrite().
    for (std::string_view s : {a, b, c})
      if (!s.empty()) std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
  }

  void show_line(std::string_view sjis) {
    draw_pending();
    // If the current line shows progress, a line end comes first, so the progress stays readable
    // above the new line.
    write_out(on_progress_ ? "\r\n" : "", codec_.to_display(std::string(sjis)), "\r\n");
    on_progress_ = false;
  }

  void draw_pending() {
    if (!has_pending_) return;
    has_pending_ = false;
    last_progress_ = now_ms();
    // Overwrites the earlier progress in place and erases what a longer one leaves: "done" over
    // "record 100" would otherwise read "donerd 100".
    write_out("\r", codec_.to_display(pending_), "\x1b[K");
    on_progress_ = true;
  }

  DisplayCodec codec_;
  FdKeyBytes keys_;
  bool raw_ = false;
  std::string pending_;
  bool has_pending_ = false;
  bool on_progress_ = false;
  bool finished_ = false;
  // Starts one interval before zero, so the first progress message is drawn at once even if the
  // clock is still near 0.
  long last_progress_ = -kProgressIntervalMs;
};

}  // namespace

bool has_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

std::unique_ptr<Ui> make_terminal_ui() { return std::make_unique<TerminalUi>(); }

}  // namespace platform::editor
