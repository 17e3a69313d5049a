// mirka-edit's way of starting the add-in, as the editor does: an editor
// session in a temporary directory, mirka as a child on the terminal, then
// the text and the cursor taken back.
#pragma once
#include <string>

#include "platform/editor/edit_buffer.h"

namespace mirka_edit {

using platform::editor::Position;

struct AddinRequest {
  std::string text;  // the whole text's bytes
  Position cursor;   // from 0
  int width = 80;    // nWidth, 10 to 1000
};

struct AddinResult {
  bool ran = false;      // mirka started and ended by itself
  bool changed = false;  // text differs from the request's
  std::string text;
  Position cursor;
  std::string message;  // for the message line: why it failed, or mirka's error line
};

// The mirka program: $MIRKA, else the mirka beside this program, else
// "mirka" on the PATH.
std::string find_mirka();

// Runs mirka on the terminal in the current directory with ADI_SESSION set
// to a fresh temporary session, which is removed afterwards. The caller has
// given the terminal back before and takes it again after.
AddinResult run_addin(const std::string& mirka, const AddinRequest& request);

}  // namespace mirka_edit
