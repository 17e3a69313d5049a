// The editor session seen from the editor's side, and the child process.
// While mirka runs, Ctrl-C on the terminal is its own: this process ignores
// SIGINT and SIGQUIT until the child is gone, as system() does.
#include "platform/editor/mini_addin.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace platform::editor {
namespace {

// One test at the end covers all steps: a failed open or write leaves the stream in a failed
// state, and the flush brings out errors that buffering would hide.
bool write_whole(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(f.flush());
}

// Leaves out untouched when the file cannot be opened.
bool read_whole(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// Goes one level deep, which is enough for the flat session directory. unlink does not take a
// subdirectory, and rmdir then leaves dir in place.
void remove_tree(const std::string& dir) {
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      ::unlink((dir + "/" + name).c_str());
    }
    closedir(d);
  }
  ::rmdir(dir.c_str());
}

std::string first_line(const std::string& s) {
  const size_t nl = s.find('\n');
  return s.substr(0, nl == std::string::npos ? s.size() : nl);
}

}  // namespace

std::string find_mirka() {
  // An empty MIRKA counts as unset.
  if (const char* m = std::getenv("MIRKA"); m && *m) return m;
  char self[4096];
  // readlink adds no NUL, so the string is built from the returned length.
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

bool write_editor_session(const std::string& dir, const AddinRequest& request) {
  const int width = std::clamp(request.width, 10, 1000);
  return write_whole(dir + "/text", request.text) &&
         write_whole(dir + "/cursor", std::to_string(request.cursor.line + 1) + " " +
                                          std::to_string(request.cursor.col + 1) + "\n") &&
         write_whole(dir + "/width", std::to_string(width) + "\n");
}

void read_editor_session(const std::string& dir, const AddinRequest& request, AddinResult& result) {
  result.text = request.text;
  result.cursor = request.cursor;
  std::string text;
  if (read_whole(dir + "/text", text)) result.text = text;
  // Compares the bytes, so a file rewritten with the same text is no change.
  result.changed = result.text != request.text;
  std::string cursor;
  if (read_whole(dir + "/cursor", cursor)) {
    unsigned long line = 0, col = 0;
    char tail = 0;
    if (std::sscanf(cursor.c_str(), "%lu %lu%c", &line, &col, &tail) >= 2 && line >= 1 && col >= 1)
      result.cursor = {line - 1, col - 1};
  }
}

AddinResult run_addin(const std::string& mirka, const AddinRequest& request) {
  AddinResult result;
  // Set before anything can fail, so that every early return hands the caller its own text and
  // cursor back.
  result.text = request.text;
  result.cursor = request.cursor;
  const char* tmp = std::getenv("TMPDIR");
  std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirka-edit.XXXXXX";
  // mkdtemp replaces the X's in templ itself, which is the directory's name from here on.
  if (!::mkdtemp(templ.data())) {
    result.message = std::string("no session directory: ") + std::strerror(errno);
    return result;
  }
  const std::string dir = templ;
  if (!write_editor_session(dir, request)) {
    result.message = "cannot write the session in " + dir;
    remove_tree(dir);
    return result;
  }
  const std::string err_path = dir + "/stderr";

  // Set before the fork, so that there is no moment when Ctrl-C could end this process with the
  // child running. The child puts the old actions back, since an ignored signal would stay ignored
  // through exec.
  struct sigaction ignore {}, old_int {}, old_quit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGINT, &ignore, &old_int);
  sigaction(SIGQUIT, &ignore, &old_quit);
  // Pending output must reach the terminal before the child starts to draw on it.
  std::fflush(stdout);
  const pid_t pid = ::fork();
  if (pid == 0) {
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGQUIT, &old_quit, nullptr);
    // Error lines go to a file, so that the redrawn screen can show them.
    const int fd = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // If the file cannot be opened, errors still go to the terminal.
    if (fd >= 0) {
      ::dup2(fd, STDERR_FILENO);
      ::close(fd);
    }
    ::setenv("ADI_SESSION", dir.c_str(), 1);
    // execvp searches the PATH for a name without a slash, which makes find_mirka's plain "mirka"
    // work.
    const char* argv[] = {mirka.c_str(), nullptr};
    ::execvp(mirka.c_str(), const_cast<char* const*>(argv));
    // Reached only when exec failed. The line goes into the error file, where the parent finds it
    // together with status 127; _exit leaves without running the parent's exit handlers in the
    // child.
    std::fprintf(stderr, "cannot start %s: %s\n", mirka.c_str(), std::strerror(errno));
    ::_exit(127);
  }
  int status = 0;
  if (pid > 0) {
    // A signal that interrupts the wait, such as one for a resized window, must not be taken for
    // the child's end.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGQUIT, &old_quit, nullptr);

  std::string err;
  read_whole(err_path, err);
  if (pid < 0) {
    result.message = std::string("cannot start mirka: ") + std::strerror(errno);
  } else if (WIFSIGNALED(status)) {
    // After a signal the session is not written back: nothing to take.
    result.message = "mirka ended by signal " + std::to_string(WTERMSIG(status)) + "; text unchanged";
  } else if (WIFEXITED(status) && WEXITSTATUS(status) == 127 && !err.empty()) {
    result.message = first_line(err);
  } else {
    // Any other exit counts as a run, even with a nonzero status or with 127 and no error text,
    // and the session is read back.
    result.ran = true;
    read_editor_session(dir, request, result);
    result.message = first_line(err);
  }
  // Comes after the session and the error file have been read.
  remove_tree(dir);
  return result;
}

}  // namespace platform::editor
