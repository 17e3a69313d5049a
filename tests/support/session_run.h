// Runs the real mirka binary in a scripted editor session, the way the
// editor would start it, and collects what a user would see.
#pragma once
#include <string>
#include <vector>

#include "tests/support/scratch.h"

namespace testing_support {

struct SessionResult {
  int status = -1;                             // exit status of mirka
  std::string text;                            // session's text file after the run
  std::string cursor;                          // session's cursor file after the run ("L C\n")
  std::string log;                             // session's log
  std::string out;                             // mirka's standard output
  std::string err;                             // mirka's standard error
  std::vector<std::string> log_lines() const;  // log split at LF
  bool logged(const std::string& line) const;  // one line of the log is line
};

// A work directory (the add-in's current directory: MIRKA.CFG, dictionaries,
// rules) with a session directory "session" inside it.
class ScriptedSession {
 public:
  ScriptedSession();
  const ScratchDir& work() const { return work_; }
  std::string session_dir() const { return work_.file("session"); }

  void set_text(const std::string& bytes);
  void set_cursor(int line, int column);  // 1-based line, 1-based byte column
  void set_width(int width);
  // Scripted answers, one a line; an empty list still makes the run scripted.
  void set_input(const std::vector<std::string>& lines);

  // Runs build/bin/<program> (mirka by default) with ADI_SESSION set, in
  // the work directory, with stdin from /dev/null.
  SessionResult run(const std::string& program = "mirka") const;

 private:
  ScratchDir work_;
};

// Runs mirka in dir without ADI_SESSION.
SessionResult run_outside(const std::string& dir);

// Path of a built program.
std::string bin_path(const std::string& program);

}  // namespace testing_support
