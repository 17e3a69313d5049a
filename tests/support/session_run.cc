/*
 * Runs a built program through the shell against a session directory of plain files. The setters
 * write the text, cursor, width and input files, so they must come before run(), which then reads
 * back what the program left there along with its captured output. run_outside shares the same
 * launcher but works without a session.
 */
#include "tests/support/session_run.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace testing_support {

bool SessionResult::logged(const std::string& line) const {
  const auto lines = log_lines();
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<std::string> SessionResult::log_lines() const {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : log) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // Text after the last LF still counts as a line, while a final LF adds no empty one: "a\nb" and
  // "a\nb\n" both give two.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string bin_path(const std::string& program) {
  // The environment variable wins over the compiled-in directory; an empty value counts as unset.
  const char* dir = std::getenv("MIRKA_BIN_DIR");
  return std::string(dir && *dir ? dir : MIRKA_BIN_DIR) + "/" + program;
}

// work_ is a member, so its directory already exists when this body runs.
ScriptedSession::ScriptedSession() { ::mkdir(session_dir().c_str(), 0755); }

void ScriptedSession::set_text(const std::string& bytes) { write_file(session_dir() + "/text", bytes); }

void ScriptedSession::set_cursor(int line, int column) {
  write_file(session_dir() + "/cursor", std::to_string(line) + " " + std::to_string(column) + "\n");
}

void ScriptedSession::set_width(int width) { write_file(session_dir() + "/width", std::to_string(width) + "\n"); }

void ScriptedSession::set_input(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  write_file(session_dir() + "/input", all);
}

namespace {
// env goes unquoted before the program, so it can be an assignment or a command such as env -u.
// Output passes through two files in dir, removed once read.
SessionResult run_program(const std::string& dir, const std::string& env, const std::string& program) {
  SessionResult r;
  const std::string out = dir + "/.mirka-stdout", err = dir + "/.mirka-stderr";
  const std::string cmd =
      "cd '" + dir + "' && " + env + " '" + bin_path(program) + "' </dev/null >'" + out + "' 2>'" + err + "'";
  const int st = std::system(cmd.c_str());
  r.status = (st != -1 && WIFEXITED(st)) ? WEXITSTATUS(st) : -1;
  r.out = read_file(out);
  r.err = read_file(err);
  std::remove(out.c_str());
  std::remove(err.c_str());
  return r;
}
}  // namespace

SessionResult ScriptedSession::run(const std::string& program) const {
  SessionResult r = run_program(work_.path(), "ADI_SESSION='" + session_dir() + "'", program);
  // A file that is absent after the run comes back as an empty string.
  r.text = read_file(session_dir() + "/text");
  r.cursor = read_file(session_dir() + "/cursor");
  r.log = read_file(session_dir() + "/log");
  return r;
}

// env -u drops an ADI_SESSION that the test process itself may have inherited.
SessionResult run_outside(const std::string& dir) { return run_program(dir, "env -u ADI_SESSION", "mirka"); }

}  // namespace testing_support
