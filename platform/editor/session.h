// The editor session (ADI_SESSION): what mirka's main starts and finishes.
#pragma once

namespace platform::editor {

enum class Start {
  kOutside,   // ADI_SESSION unset: the add-in runs outside the editor
  kUnusable,  // set but unusable: a line went to standard error; run as outside
  kReady,     // the stand-in answers host calls and console key reads
};

// Reads the session named by ADI_SESSION and installs the stand-in as the
// handler of interrupt 21h and as the console key reader.
Start start_session();

// Ends the session: restores the terminal, writes text and cursor back
// when they changed, flushes the log. Returns the exit status: 0, or 1
// after a failed write (a line on standard error says why).
int finish_session();

}  // namespace platform::editor
