// Raw mode and key decoding.
#include "platform/editor/terminal.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace platform::editor {
namespace {

// Keeps one saved terminal mode for the process and turns raw input bytes into single key codes.
// enter_raw_mode saves the mode in g_saved, sets the exit and signal hooks once and sets g_raw
// last, so restore acts only while raw mode is on and a repeated call changes nothing. decode_key
// takes its bytes from a function, which can be read_terminal_byte.
struct termios g_saved;
volatile std::sig_atomic_t g_raw = 0;
bool g_hooks = false;

constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS, SIGFPE};

void restore() {
  if (g_raw) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    g_raw = 0;
  }
}

void on_signal(int sig) {
  restore();  // tcsetattr is async-signal-safe
  // With the default action back, the raised signal ends the process as that signal, so a parent
  // sees the true cause.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

// How long the rest of an escape sequence may take to arrive.
constexpr int kSequenceMs = 40;

}  // namespace

bool has_terminal() { return isatty(STDIN_FILENO) && isatty(STDOUT_FILENO); }

bool enter_raw_mode() {
  if (g_raw) return true;
  if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return false;
  if (!g_hooks) {
    std::atexit(restore);
    for (int sig : kFatalSignals) std::signal(sig, on_signal);
    g_hooks = true;
  }
  struct termios raw = g_saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  // ISIG is left as it was, so where it is on, Ctrl-C still raises SIGINT and goes through
  // on_signal.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) return false;
  g_raw = 1;
  return true;
}

void leave_raw_mode() { restore(); }

int read_terminal_byte(int timeout_ms) {
  struct pollfd p = {STDIN_FILENO, POLLIN, 0};
  while (true) {
    const int r = poll(&p, 1, timeout_ms);
    if (r < 0 && errno == EINTR) continue;
    if (r == 0) return -1;
    if (r < 0) return -2;
    unsigned char c;
    const ssize_t n = read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    return -2;
  }
}

int decode_key(const ByteSource& next) {
  const int b = next(-1);
  if (b < 0) return 0x1B;
  if (b == 0x7F) return 0x08;
  if (b == 0x0A) return 0x0D;
  if (b != 0x1B) return b;
  const int c = next(kSequenceMs);
  if (c < 0) return 0x1B;  // Esc alone
  if (c == '[' || c == 'O') {
    // CSI: parameters, then a final byte 40h-7Eh; SS3: one more byte.
    for (int k = 0; k < 16; ++k) {
      // ESC [ 1 5 ~ is read up to the ~ (7Eh), so no byte of it is left to be taken for a key.
      const int d = next(kSequenceMs);
      // The second '[' lies in the final-byte range; without this the A would come out as a key of
      // its own.
      if (k == 0 && c == '[' && d == '[') continue;  // the console's ESC [ [ A
      if (d < 0 || (d >= 0x40 && d <= 0x7E) || c == 'O') break;
    }
  }
  return 0x00;
}

}  // namespace platform::editor
