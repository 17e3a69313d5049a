// An interactive run on a plain terminal: messages and questions as lines,
// keys read raw. (The full-screen edit window replaces this class.)
#include <strings.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/dos/console.h"
#include "platform/editor/edit_buffer.h"
#include "platform/editor/sjis_text.h"
#include "platform/editor/terminal.h"
#include "platform/editor/ui.h"

namespace platform::editor {
namespace {

// Progress messages are drawn at most this often; the latest one wins.
constexpr long kProgressMs = 40;

long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000L + ts.tv_nsec / 1000000L;
}

// Bytes of the typed character that starts with b, in the terminal's codeset.
size_t typed_char_len(unsigned char b) {
  const char* cs = platform::dos::terminal_codeset();
  if (strcasecmp(cs, "UTF-8") == 0 || strcasecmp(cs, "UTF8") == 0) {
    if (b >= 0xF0) return 4;
    if (b >= 0xE0) return 3;
    if (b >= 0xC0) return 2;
    return 1;
  }
  return is_lead(b) ? 2 : 1;
}

class TerminalUi final : public Ui {
 public:
  TerminalUi() { enter_raw_mode(); }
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
    if (now_ms() - last_progress_ >= kProgressMs) draw_pending();
  }

  bool yes_no(std::string_view text) override {
    show_line(std::string(text) + " (y/n)");
    while (true) {
      const int k = key();
      if (k == 'y' || k == 'Y') return true;
      if (k == 'n' || k == 'N' || k == 0x1B) return false;
    }
  }

  bool line_input(std::string_view prompt, std::string& line, size_t max_bytes, unsigned) override {
    const size_t room = max_bytes > 0 ? max_bytes - 1 : 0;
    std::string edit = line.substr(0, cut_at_char(line, room));
    show_line(prompt);
    while (true) {
      write_out("\r\x1b[K", platform::dos::to_terminal(edit, true));
      const int k = key();
      if (k == 0x0D) break;
      if (k == 0x1B) {
        write_out("\n");
        return false;
      }
      if (k == 0x08) {
        if (!edit.empty()) edit.resize(char_start(edit, edit.size() - 1));
        continue;
      }
      if (k < 0x20) continue;
      std::string typed(1, static_cast<char>(k));
      for (size_t n = typed_char_len(static_cast<unsigned char>(k)); typed.size() < n;) {
        const int more = read_terminal_byte(100);
        if (more < 0) break;
        typed.push_back(static_cast<char>(more));
      }
      const std::string sjis = platform::dos::from_terminal(typed);
      if (edit.size() + sjis.size() <= room) edit += sjis;
    }
    write_out("\n");
    line = edit;
    return true;
  }

  unsigned menu(std::string_view title, const std::vector<std::string_view>& items) override {
    show_line(title);
    for (size_t i = 0; i < items.size(); ++i) show_line("  " + std::to_string(i + 1) + ". " + std::string(items[i]));
    std::string number;
    while (true) {
      write_out("\r\x1b[KNo. ", number);
      const int k = key();
      if (k == 0x1B) break;
      if (k == 0x08 && !number.empty()) number.pop_back();
      if (k >= '0' && k <= '9' && number.size() < 3) number.push_back(static_cast<char>(k));
      if (k == 0x0D && !number.empty()) {
        const unsigned n = static_cast<unsigned>(std::stoul(number));
        if (n >= 1 && n <= items.size()) {
          write_out("\n");
          return n;
        }
        number.clear();
      }
    }
    write_out("\n");
    return 0;
  }

  int read_key() override { return key(); }

  void refresh(const EditBuffer&) override { draw_pending(); }

  void finish() override {
    if (finished_) return;
    finished_ = true;
    draw_pending();
    if (on_progress_) write_out("\n");
    leave_raw_mode();
  }

 private:
  int key() {
    draw_pending();
    return decode_key(read_terminal_byte);
  }

  // Writes the pieces in order, then flushes.
  void write_out(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
    for (std::string_view s : {a, b, c}) std::fwrite(s.data(), 1, s.size(), stdout);
    std::fflush(stdout);
  }

  void show_line(std::string_view sjis) {
    draw_pending();
    std::string out = on_progress_ ? "\n" : "";
    on_progress_ = false;
    out += platform::dos::to_terminal(sjis, true);
    out += "\n";
    write_out(out);
  }

  void draw_pending() {
    if (!has_pending_) return;
    has_pending_ = false;
    last_progress_ = now_ms();
    write_out("\r", platform::dos::to_terminal(pending_, true), "\x1b[K");
    on_progress_ = true;
  }

  std::string pending_;
  bool has_pending_ = false;
  bool on_progress_ = false;
  bool finished_ = false;
  long last_progress_ = -kProgressMs;
};

}  // namespace

std::unique_ptr<Ui> make_terminal_ui() { return std::make_unique<TerminalUi>(); }

}  // namespace platform::editor
