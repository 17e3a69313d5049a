// Raw mode on the terminal, given back as it was on every way out: a normal
// end, exit(), a fatal signal, a crash.
#pragma once
#include <cstddef>

namespace platform::terminal {

// Writes all n bytes to fd, going on after interrupts; safe in a signal
// handler. Stops quietly when the descriptor fails.
void write_all(int fd, const char* s, size_t n);

struct RawOptions {
  bool keep_interrupt = false;   // Ctrl-C and Ctrl-\ still raise their signals
  bool alternate_screen = true;  // draw on the terminal's second screen
};

// Puts fd (a terminal) into raw mode and installs the handlers that give it
// back. Returns false, changing nothing, when fd is no terminal or raw mode
// is already on.
bool enter_raw_terminal(int fd, const RawOptions& options);

// Gives the terminal back: saved modes, main screen, cursor shown, colours
// reset. Safe to call when raw mode is off, and from a signal handler.
void leave_raw_terminal();

bool raw_terminal_on();

// Raw mode for a scope.
class RawTerminalGuard {
 public:
  RawTerminalGuard(int fd, const RawOptions& options) : on_(enter_raw_terminal(fd, options)) {}
  ~RawTerminalGuard() {
    if (on_) leave_raw_terminal();
  }
  RawTerminalGuard(const RawTerminalGuard&) = delete;
  RawTerminalGuard& operator=(const RawTerminalGuard&) = delete;
  bool on() const { return on_; }

 private:
  bool on_;
};

// Set by SIGWINCH while raw mode is on; the owner clears it after
// looking at the new size.
bool take_resize_flag();

// The terminal's size in rows and columns; 24 x 80 when it cannot be asked.
void terminal_size(int fd, int& rows, int& cols);

}  // namespace platform::terminal
