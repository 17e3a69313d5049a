// Raw mode is given back however the process ends. Each case runs in a
// child on a pseudo-terminal; the parent then looks at the terminal's modes.
#include "platform/terminal/raw_mode.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace platform::terminal {
namespace {

// A way that fails to end the process falls through to the plain _exit(0), so a signal that did
// nothing shows up as a normal exit.
enum class Way { kReturn, kExit, kSigterm, kSighup, kSigint, kCrash, kSanitizerReport, kAbort };

// The lflag values are the terminal's c_lflag before the fork, while the child waits in raw mode,
// and after it has ended.
struct Ended {
  int status = 0;
  tcflag_t lflag_during = 0, lflag_after = 0, lflag_before = 0;
  std::string output;
};

// Two pipes keep parent and child in step. The child writes to ready once raw mode is on, then
// blocks on looked; the parent reads the modes in between and then lets it go. The parent keeps
// the slave side open throughout, so the terminal and its modes outlive the child.
Ended run_child(Way way) {
  int master = -1, slave = -1;
  Ended e;
  if (openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return e;
  }
  termios t{};
  tcgetattr(slave, &t);
  e.lflag_before = t.c_lflag;
  int ready[2], looked[2];
  EXPECT_EQ(0, pipe(ready));
  EXPECT_EQ(0, pipe(looked));
  const pid_t pid = fork();
  if (pid == 0) {
    close(master);
    close(ready[0]);
    close(looked[1]);
    {
      RawTerminalGuard raw(slave, RawOptions{});
      // Codes 90 to 92 tell a failed setup from the endings under test; the caller checks for 90.
      if (!raw.on()) _exit(90);
      char c = 'r';
      if (write(ready[1], &c, 1) != 1) _exit(91);
      if (read(looked[0], &c, 1) != 1) _exit(92);  // the parent has looked at the modes
      switch (way) {
        case Way::kReturn:
          break;
        case Way::kExit:
          std::exit(3);
        case Way::kSigterm:
          raise(SIGTERM);
          break;
        case Way::kSighup:
          raise(SIGHUP);
          break;
        case Way::kSigint:
          kill(getpid(), SIGINT);
          break;
        case Way::kCrash: {  // a write to a read-only page: a fault in every build
          void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
          *static_cast<volatile int*>(page) = 1;
          break;
        }
        case Way::kSanitizerReport: {  // a read past a heap block
          volatile char* p = new char[4];
          volatile int past = 4;  // out of the compiler's sight
          p[past] = p[past + 1];
          delete[] p;
          break;
        }
        case Way::kAbort:
          std::abort();
      }
    }
    // The guard's scope has closed by now, so kReturn tests its destructor. _exit then skips the
    // exit handlers the child inherited from the test program.
    _exit(0);
  }
  // The parent's own write end would keep the pipe from reaching end of file, and the read below
  // would hang if the child died early.
  close(ready[1]);
  close(looked[0]);
  char c;
  EXPECT_EQ(1, read(ready[0], &c, 1));
  close(ready[0]);
  tcgetattr(slave, &t);
  e.lflag_during = t.c_lflag;
  EXPECT_EQ(1, write(looked[1], &c, 1));
  close(looked[1]);
  waitpid(pid, &e.status, 0);
  tcgetattr(slave, &t);
  e.lflag_after = t.c_lflag;
  char buf[512];
  pollfd p{master, POLLIN, 0};
  // The slave is still open here, so a read with nothing waiting would block; the zero timeout
  // ends the loop instead.
  while (poll(&p, 1, 0) > 0) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;
    e.output.append(buf, static_cast<size_t>(n));
  }
  close(master);
  close(slave);
  return e;
}

TEST(RawMode, TerminalGivenBackOnEveryWayOut) {
  const struct {
    Way way;
    const char* name;
  } ways[] = {{Way::kReturn, "return"},
              {Way::kExit, "exit"},
              {Way::kSigterm, "SIGTERM"},
              {Way::kSighup, "SIGHUP"},
              {Way::kSigint, "SIGINT"},
              {Way::kCrash, "crash"},
              {Way::kSanitizerReport, "sanitizer report"},
              {Way::kAbort, "abort"}};
  for (const auto& w : ways) {
#if !defined(__SANITIZE_ADDRESS__)
    if (w.way == Way::kSanitizerReport) continue;  // only a sanitizer build reports it
#endif
    const Ended e = run_child(w.way);
    // A child ended by a signal has no exit status, so 0 stands in.
    EXPECT_NE(WIFEXITED(e.status) ? WEXITSTATUS(e.status) : 0, 90) << w.name;
    EXPECT_EQ(0u, e.lflag_during & (ECHO | ICANON)) << w.name << ": raw while running";
    EXPECT_EQ(e.lflag_before, e.lflag_after) << w.name;
    // The main screen and the cursor come back too.
    EXPECT_NE(std::string::npos, e.output.find("\x1b[?1049l")) << w.name;
    EXPECT_NE(std::string::npos, e.output.find("\x1b[?25h")) << w.name;
  }
}

// Restoring the terminal must not hide how the process ended: the parent still sees SIGTERM as the
// ending signal, and exit(3) keeps its 3.
TEST(RawMode, SignalsStillEndTheProcessAsBefore) {
  Ended e = run_child(Way::kSigterm);
  ASSERT_TRUE(WIFSIGNALED(e.status));
  EXPECT_EQ(SIGTERM, WTERMSIG(e.status));
  e = run_child(Way::kExit);
  ASSERT_TRUE(WIFEXITED(e.status));
  EXPECT_EQ(3, WEXITSTATUS(e.status));
}

TEST(RawMode, NoTerminalNoRawMode) {
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  EXPECT_FALSE(enter_raw_terminal(fds[0], RawOptions{}));
  EXPECT_FALSE(raw_terminal_on());
  leave_raw_terminal();  // harmless
  close(fds[0]);
  close(fds[1]);
}

}  // namespace
}  // namespace platform::terminal
