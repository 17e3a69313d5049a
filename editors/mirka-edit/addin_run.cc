// The child process. While mirka runs, Ctrl-C on the terminal is its own:
// this process ignores SIGINT and SIGQUIT until the child is gone, as
// system() does.
#include "editors/mirka-edit/addin_run.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/editor/session_files.h"

namespace mirka_edit {
namespace {

constexpr size_t kErrorLineMax = 400;  // of mirka's standard error, for the message line

// The first line of what the child wrote to its standard error.
std::string first_line(std::FILE* f) {
  std::string line;
  if (!f) return line;
  std::rewind(f);
  for (int c; (c = std::fgetc(f)) != EOF && c != '\n' && line.size() < kErrorLineMax;)
    line.push_back(static_cast<char>(c));
  return line;
}

}  // namespace

std::string find_mirka() {
  if (const char* m = std::getenv("MIRKA"); m && *m) return m;
  char self[4096];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n > 0) {
    std::string path(self, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos) {
      const std::string beside = path.substr(0, slash + 1) + "mirka";
      if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
  }
  return "mirka";
}

AddinResult run_addin(const std::string& mirka, const AddinRequest& request) {
  AddinResult result;
  result.text = request.text;
  result.cursor = request.cursor;
  const char* tmp = std::getenv("TMPDIR");
  platform::editor::SessionHandOver hand_over;
  hand_over.text = request.text;
  hand_over.line = request.cursor.line + 1;
  hand_over.column = request.cursor.x + 1;
  hand_over.width = static_cast<unsigned>(std::clamp(request.width, 10, 1000));
  std::string dir;
  if (!platform::editor::create_session(tmp && *tmp ? tmp : "/tmp", hand_over, dir, result.message)) return result;
  // Error lines go to a file of their own, so that the redrawn screen can
  // show them.
  std::FILE* err = std::tmpfile();

  struct sigaction ignore {
  }, old_int{}, old_quit{};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    if (err) ::dup2(::fileno(err), STDERR_FILENO);
    ::setenv("ADI_SESSION", dir.c_str(), 1);
    const char* argv[] = {mirka.c_str(), nullptr};
    ::execvp(mirka.c_str(), const_cast<char* const*>(argv));
    std::fprintf(stderr, "cannot start %s: %s\n", mirka.c_str(), std::strerror(errno));
    ::_exit(127);
  }
  const int fork_errno = errno;
  int status = 0;
  if (pid > 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);

  const std::string err_line = first_line(err);
  if (err) std::fclose(err);
  if (pid < 0) {
    result.message = std::string("cannot start mirka: ") + std::strerror(fork_errno);
  } else if (WIFSIGNALED(status)) {
    // After a signal the session is not written back: nothing to take.
    result.message = "mirka ended by signal " + std::to_string(WTERMSIG(status)) + "; text unchanged";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && !err_line.empty()) {
    result.message = err_line;
  } else {
    result.ran = true;
    platform::editor::SessionHandOver back = hand_over;
    platform::editor::read_session_back(dir, back);
    result.text = std::move(back.text);
    result.changed = result.text != request.text;
    result.cursor = {static_cast<size_t>(back.line - 1), static_cast<size_t>(back.column - 1)};
    result.message = err_line;
  }
  platform::editor::remove_session(dir);
  return result;
}

}  // namespace mirka_edit
