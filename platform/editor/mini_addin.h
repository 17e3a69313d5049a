// mirka-edit's way of starting the add-in, as the editor does: an editor
// session in a temporary directory, mirka as a child on the terminal, then
// the text and the cursor taken back.
#pragma once
#include <string>

#include "platform/editor/term_window.h"

namespace platform::editor {

struct AddinRequest {
  std::string text;   // the whole text's bytes
  TextPos cursor;     // from 0
  int width = 80;     // nWidth, 10 to 1000
};

struct AddinResult {
  bool ran = false;       // mirka started and ended by itself
  bool changed = false;   // text differs from the request's
  std::string text;
  TextPos cursor;
  std::string message;    // for the message line: why it failed, or mirka's error line
};

// The mirka program: $MIRKA, else the mirka beside this program, else
// "mirka" on the PATH.
std::string find_mirka();

// Writes the session files into dir: text, cursor ("LINE COLUMN", both from
// 1) and width. False when a file cannot be written.
bool write_editor_session(const std::string& dir, const AddinRequest& request);
// Reads text and cursor back from dir into result (the request's values
// where a file is missing or malformed).
void read_editor_session(const std::string& dir, const AddinRequest& request, AddinResult& result);

// Runs mirka on the terminal in the current directory with ADI_SESSION set
// to a fresh temporary session, which is removed afterwards. The caller has
// given the terminal back before and takes it again after.
AddinResult run_addin(const std::string& mirka, const AddinRequest& request);

}  // namespace platform::editor
