// The editor session (ADI_SESSION): what mirka's main starts and finishes.
#pragma once
#include <string>

namespace platform::editor {

enum class Start {
  kOutside,   // ADI_SESSION unset: the add-in runs outside the editor
  kUnusable,  // set but unusable: a line went to standard error; run as outside
  kReady,     // the stand-in answers host calls and console key reads
};

// Reads the session named by ADI_SESSION and installs the stand-in as the
// handler of interrupt 21h and as the console key reader.
Start start_session();

// As start_session() for the session directory dir, in this process. A run
// without an input file is interactive when has_terminal is set, else it
// is scripted with no answers ("error no terminal" is logged).
Start start_session_in(const std::string& dir, bool has_terminal);

// Ends the session: restores the terminal, writes text and cursor back
// when they changed, flushes the log. Returns the exit status: 0, or 1
// after a failed write (a line on standard error says why).
int finish_session();

}  // namespace platform::editor
