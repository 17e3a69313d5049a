// Starting the real programs as child processes with a file-size limit
// (SIGXFSZ left at its default, as a shell leaves it), and several at once.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/session_run.h"

namespace e2e_support {

struct Child {
  pid_t pid = -1;
  std::string out_path, err_path;
};

// Starts bin_path(args[0]) with args[1..] in dir. session: ADI_SESSION for
// the child, or empty to leave it unset. fsize_limit: bytes, 0 for none.
Child start(const std::string& dir, const std::vector<std::string>& args, const std::string& session, long fsize_limit);

struct Finished {
  int status = -1;       // exit status, -1 when it did not exit normally
  int signal = 0;        // the signal that ended it, if any
  std::string out, err;  // its standard output and error
};
Finished wait_for(Child& c);

// A scripted mirka session run in the child with the limit, read back as
// ScriptedSession::run reads it.
testing_support::SessionResult run_limited(const testing_support::ScriptedSession& s, long fsize_limit);

// Every name in dir (no dot files).
std::vector<std::string> names_in(const std::string& dir);

}  // namespace e2e_support
