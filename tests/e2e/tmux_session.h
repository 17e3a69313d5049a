// A program on a terminal of its own: a private tmux server, keys sent with
// send-keys and the screen read with capture-pane. Every wait polls through
// wait_until (tests/support/wait.h) up to its one deadline.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace testing_support {

class TmuxTerminal {
 public:
  TmuxTerminal();
  ~TmuxTerminal();
  TmuxTerminal(const TmuxTerminal&) = delete;
  TmuxTerminal& operator=(const TmuxTerminal&) = delete;

  // Runs command (through sh) in dir on a cols x rows terminal with a UTF-8
  // locale. False, with the reason in error(), when tmux cannot start.
  bool start(const std::string& dir, const std::string& command, int cols, int rows);
  const std::string& error() const { return error_; }

  // Named keys as tmux knows them ("Enter", "Space", "C-t", "Down").
  void keys(const std::vector<std::string>& names);
  // Text typed as it stands (UTF-8).
  void type(const std::string& text);
  // The screen as text; with attributes as escape sequences when escapes.
  std::string screen(bool escapes = false);
  // Waits until the screen holds text; false when the deadline passes.
  bool wait_for(const std::string& text, bool escapes = false);
  // Waits until shown(screen) holds.
  bool wait_screen(const std::function<bool(const std::string&)>& shown, bool escapes = false);
  // The window title the program set (tmux's pane title).
  std::string title();
  // Waits until the program has ended.
  bool wait_gone();

 private:
  std::string tmux(const std::string& args);
  std::string socket_;
  std::string error_;
  bool started_ = false;
};

}  // namespace testing_support
