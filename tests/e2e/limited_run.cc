/*
 * Runs a program as a child process with its output going to files, then collects how it ended and
 * what it wrote. A Child returned by start goes to wait_for, which reaps it and deletes those
 * files; run_limited joins the two for a scripted session. Several children can be started before
 * the first is waited for.
 */
#include "tests/e2e/limited_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace e2e_support {

using testing_support::bin_path;
using testing_support::read_file;

Child start(const std::string& dir, const std::vector<std::string>& args, const std::string& session,
            long fsize_limit) {
  static int serial = 0;
  Child c;
  // Process id plus serial keeps the files of children sharing dir apart, and the leading dot
  // hides them from names_in.
  const std::string tag = std::to_string(getpid()) + "-" + std::to_string(++serial);
  c.out_path = dir + "/.out-" + tag;
  c.err_path = dir + "/.err-" + tag;
  const std::string program = bin_path(args.at(0));
  std::vector<std::string> argv_s = args;
  argv_s[0] = program;
  c.pid = fork();
  if (c.pid == 0) {
    // dir must be absolute, since the output paths built from it are opened after this chdir.
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(c.out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(c.err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (session.empty()) {
      unsetenv("ADI_SESSION");
    } else {
      setenv("ADI_SESSION", session.c_str(), 1);
    }
    // As a user's shell starts them: the programs must cope with the
    // limit themselves.
    signal(SIGXFSZ, SIG_DFL);
    // The limit survives execv and also covers the output files. Setting the hard limit too stops
    // an unprivileged program from raising it.
    if (fsize_limit > 0) {
      const struct rlimit lim = {static_cast<rlim_t>(fsize_limit), static_cast<rlim_t>(fsize_limit)};
      if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(126);
    }
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return c;
}

Finished wait_for(Child& c) {
  Finished f;
  int st = 0;
  // If the caller has already reaped the child, waitpid fails and status stays -1, but the output
  // is still read.
  if (c.pid > 0 && waitpid(c.pid, &st, 0) == c.pid) {
    if (WIFEXITED(st)) f.status = WEXITSTATUS(st);
    if (WIFSIGNALED(st)) f.signal = WTERMSIG(st);
  }
  c.pid = -1;
  f.out = read_file(c.out_path);
  f.err = read_file(c.err_path);
  std::remove(c.out_path.c_str());
  std::remove(c.err_path.c_str());
  return f;
}

testing_support::SessionResult run_limited(const testing_support::ScriptedSession& s, long fsize_limit) {
  Child c = start(s.work().path(), {"mirka"}, s.session_dir(), fsize_limit);
  const Finished f = wait_for(c);
  testing_support::SessionResult r;
  // Death by signal becomes a negative status: SIGKILL, 9, gives -9.
  r.status = f.signal ? -f.signal : f.status;
  r.out = f.out;
  r.err = f.err;
  r.text = read_file(s.session_dir() + "/text");
  r.cursor = read_file(s.session_dir() + "/cursor");
  r.log = read_file(s.session_dir() + "/log");
  return r;
}

std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> out;
  // A directory that can't be opened gives an empty list.
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') out.push_back(e->d_name);
    closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace e2e_support
