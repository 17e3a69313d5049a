// The tmux driver for terminal tests.
#include "tests/e2e/tmux_session.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "tests/support/wait.h"

namespace testing_support {
namespace {

// Makes s one word for the shell. A single quote inside closes the quoting, is written escaped and
// reopens it, so it's becomes 'it'\''s'.
std::string quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// Runs a shell command; its standard output, and its status in status.
std::string capture(const std::string& command, int& status) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  // The output has been read to its end by now, so the command cannot block on a full pipe. A
  // command ended by a signal gives -1, as a failed popen does.
  const int st = ::pclose(p);
  status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return out;
}

}  // namespace

TmuxTerminal::TmuxTerminal() {
  // A server left by a killed test may hold the name of a pid used again.
  static int count = 0;
  // The count keeps terminals of one process apart, the pid those of processes running at once.
  socket_ = "mirka-test-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + "-" +
            std::to_string(std::random_device{}() % 100000);
}

TmuxTerminal::~TmuxTerminal() {
  if (started_) tmux("kill-server 2>/dev/null");
}

std::string TmuxTerminal::tmux(const std::string& args) {
  int status = 0;
  // The socket name selects the private server, and /dev/null keeps the user's tmux settings out.
  // args is shell text, so callers quote what they put in it.
  return capture("env LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -L " + socket_ + " -f /dev/null " + args, status);
}

bool TmuxTerminal::start(const std::string& dir, const std::string& command, int cols, int rows) {
  int status = 0;
  capture("tmux -V >/dev/null 2>&1", status);
  if (status != 0) {
    error_ = "tmux is not installed";
    return false;
  }
  // TERM is set inside the pane, since tmux gives its programs a TERM of its own.
  const std::string inner = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=xterm " + command;
  // inner is quoted once for this shell; tmux then hands it to a second one, which splits it into
  // words.
  const std::string out = capture("cd " + quote(dir) + " && env LANG=C.UTF-8 LC_ALL=C.UTF-8 tmux -L " + socket_ +
                                      " -f /dev/null new-session -d -s t -x " + std::to_string(cols) + " -y " +
                                      std::to_string(rows) + " " + quote(inner) + " 2>&1",
                                  status);
  if (status != 0) {
    error_ = "tmux new-session failed: " + out;
    return false;
  }
  started_ = true;
  // The session must end with its program, as wait_gone takes a missing session for the end.
  tmux("set-option -t t remain-on-exit off");
  return true;
}

void TmuxTerminal::keys(const std::vector<std::string>& names) {
  std::string args;
  for (const auto& k : names) {
    args += ' ';
    args += quote(k);
  }
  tmux("send-keys -t t" + args);
}

// With -l the text "Enter" is typed as five letters instead of pressing the key, and -- allows a
// leading dash.
void TmuxTerminal::type(const std::string& text) { tmux("send-keys -t t -l -- " + quote(text)); }

std::string TmuxTerminal::screen(bool escapes) {
  return tmux(std::string("capture-pane -p ") + (escapes ? "-e " : "") + "-t t 2>/dev/null");
}

std::string TmuxTerminal::title() {
  std::string t = tmux("display-message -p -t t '#{pane_title}' 2>/dev/null");
  if (!t.empty() && t.back() == '\n') t.pop_back();
  return t;
}

bool TmuxTerminal::wait_for(const std::string& text, bool escapes) {
  return wait_screen([&text](const std::string& screen) { return screen.find(text) != std::string::npos; }, escapes);
}

bool TmuxTerminal::wait_screen(const std::function<bool(const std::string&)>& shown, bool escapes) {
  // Each poll captures the screen anew.
  return wait_until([&] { return shown(screen(escapes)); });
}

bool TmuxTerminal::wait_gone() {
  return wait_until([this] {
    int status = 0;
    capture("env LANG=C.UTF-8 tmux -L " + socket_ + " -f /dev/null has-session -t t 2>/dev/null", status);
    return status != 0;
  });
}

}  // namespace testing_support
