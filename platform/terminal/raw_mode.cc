// Raw terminal mode and its restoration. Everything the handlers touch is
// set up before raw mode goes on, so that giving the terminal back needs
// only tcsetattr and write, which are safe inside a signal handler.
#include "platform/terminal/raw_mode.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif
#include <cstdlib>
#include <cstring>

namespace platform::terminal {
namespace {

termios g_saved{};
int g_fd = -1;
volatile sig_atomic_t g_on = 0;
volatile sig_atomic_t g_resized = 0;
bool g_alternate = false;
bool g_handlers_installed = false;

// Signals whose default action ends the process, and the crashes.
constexpr std::array<int, 9> kFatalSignals = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGSEGV,
                                              SIGABRT, SIGBUS,  SIGFPE, SIGILL};
struct sigaction g_previous[NSIG];

constexpr char kLeaveAlternate[] = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kLeaveMain[] = "\x1b[0m\x1b[?25h";
constexpr char kEnterAlternate[] = "\x1b[?1049h\x1b[H\x1b[2J";

bool is_fault(int sig) { return sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL; }

void on_fatal_signal(int sig, siginfo_t* info, void*) {
  const int saved_errno = errno;
  leave_raw_terminal();
  // Hand the signal to whoever had it before (the default action, or a
  // sanitizer's report). A real fault returns and faults again under that
  // handler; a sent signal is raised anew.
  sigaction(sig, &g_previous[sig], nullptr);
  const bool sent = info == nullptr || info->si_code <= 0;
  if (!is_fault(sig) || sent) raise(sig);
  errno = saved_errno;
}

void on_resize(int) { g_resized = 1; }

void at_exit() { leave_raw_terminal(); }

void install_handlers() {
  if (g_handlers_installed) return;
  g_handlers_installed = true;
  struct sigaction sa {};
  sa.sa_sigaction = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_SIGINFO | SA_NODEFER;
  for (int sig : kFatalSignals) {
    sigaction(sig, nullptr, &g_previous[sig]);
    if (g_previous[sig].sa_handler == SIG_IGN) continue;  // keep an ignored signal ignored
    sigaction(sig, &sa, nullptr);
  }
  struct sigaction winch {};
  winch.sa_handler = on_resize;
  sigemptyset(&winch.sa_mask);
  winch.sa_flags = 0;  // a key read wakes up with EINTR and redraws
  sigaction(SIGWINCH, &winch, nullptr);
  std::atexit(at_exit);
#if defined(__SANITIZE_ADDRESS__)
  // A sanitizer's report ends the process without exit handlers or signals.
  __sanitizer_set_death_callback(at_exit);
#endif
}

}  // namespace

void write_all(int fd, const char* s, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    s += w;
    n -= static_cast<size_t>(w);
  }
}

bool enter_raw_terminal(int fd, const RawOptions& options) {
  if (g_on || !isatty(fd)) return false;
  termios t{};
  if (tcgetattr(fd, &t) != 0) return false;
  g_saved = t;
  g_fd = fd;
  g_alternate = options.alternate_screen;
  install_handlers();
  t.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INPCK | ISTRIP | IXON);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_cflag |= CS8;
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
  if (options.keep_interrupt) {
    t.c_lflag |= ISIG;
    t.c_cc[VSUSP] = _POSIX_VDISABLE;  // a stopped add-in would leave the terminal raw
  } else {
    t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  }
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  g_on = 1;
  // Keys typed ahead are kept: they were meant for this screen.
  if (tcsetattr(fd, TCSADRAIN, &t) != 0) {
    g_on = 0;
    return false;
  }
  if (g_alternate) write_all(fd, kEnterAlternate, sizeof kEnterAlternate - 1);
  return true;
}

void leave_raw_terminal() {
  if (!g_on) return;
  g_on = 0;
  if (g_alternate)
    write_all(g_fd, kLeaveAlternate, sizeof kLeaveAlternate - 1);
  else
    write_all(g_fd, kLeaveMain, sizeof kLeaveMain - 1);
  tcsetattr(g_fd, TCSANOW, &g_saved);
}

bool raw_terminal_on() { return g_on != 0; }

bool take_resize_flag() {
  const bool r = g_resized != 0;
  g_resized = 0;
  return r;
}

void terminal_size(int fd, int& rows, int& cols) {
  winsize ws{};
  if (ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  } else {
    rows = 24;
    cols = 80;
  }
}

}  // namespace platform::terminal
