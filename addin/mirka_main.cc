// mirka: installs the editor stand-in, runs the add-in, writes the session back.
#include <csignal>

#include "addin/main_flow.h"
#include "addin/state/run_end.h"
#include "platform/editor/session.h"

int main() {
  // A write past the file-size limit then fails with EFBIG and takes the
  // error path with its message, instead of killing the run mid-record.
  std::signal(SIGXFSZ, SIG_IGN);
  const platform::editor::Start start = platform::editor::start_session();
  static addin::Run run;  // large; kept off the stack
  try {
    addin::run_addin(run);
  } catch (const addin::RunEnd&) {
  }
  if (start != platform::editor::Start::kReady) return 0;
  return platform::editor::finish_session();
}
