// mirka-edit [--] FILE: edits a Shift-JIS text on the terminal; Ctrl-T runs mirka.
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/mirka-edit/mirka_edit.h"
#include "platform/text/display_codec.h"

namespace {

// Turns the command line into one file name and hands it to run, whose result becomes the exit
// status. Arguments are taken in order, so --help or --version answers and returns 0 before
// anything after it is looked at. Usage errors go to standard error and return 2 before the
// terminal is touched.
constexpr char kUsage[] =
    "Usage: mirka-edit [--] FILE\n"
    "       mirka-edit --help\n"
    "       mirka-edit --version\n"
    "\n"
    "Edits FILE (Shift-JIS, kept byte for byte) on the terminal; a missing FILE\n"
    "is created when it is saved. Put -- before a name that begins with -.\n"
    "\n"
    "  Ctrl-T  translate the word under the cursor with mirka\n"
    "  Ctrl-Z  undo    Ctrl-S  save    Ctrl-Q  quit    Ctrl-L  redraw\n"
    "\n"
    "mirka is $MIRKA, else the one beside mirka-edit; it runs in the current\n"
    "directory and reads its settings as mirka(1) says. See mirka-edit(1).\n";

}  // namespace

int main(int argc, char** argv) {
  const char* file = nullptr;
  bool ended = false;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    // Only the first -- is swallowed. With ended set the option tests are skipped, so "-- --help"
    // edits a file named --help, and "-- --" one named --.
    if (!ended && std::strcmp(a, "--") == 0) {
      ended = true;
    } else if (!ended && std::strcmp(a, "--help") == 0) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!ended && std::strcmp(a, "--version") == 0) {
      std::puts("mirka-edit " MIRKA_VERSION);
      return 0;
    } else if (!ended && a[0] == '-' && a[1] != '\0') {
      // A lone - never gets here, as the test above wants a second character; it is taken as a
      // file name.
      std::fprintf(stderr, "mirka-edit: unknown option '%s' (put -- before a file name that begins with -)\n",
                   platform::text::escape_controls(a).c_str());
      return 2;
    } else if (file) {
      std::fprintf(stderr, "mirka-edit: one FILE only (see mirka-edit --help)\n");
      return 2;
    } else {
      file = a;
    }
  }
  if (!file) {
    std::fputs("Usage: mirka-edit [--] FILE (see mirka-edit --help)\n", stderr);
    return 2;
  }
  return mirka_edit::run(file);
}
