// mirka: installs the editor stand-in, runs the add-in, writes the session
// back; or, with arguments, the lookup without an editor, --help, --version.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "addin/lookup_command.h"
#include "addin/main_flow.h"
#include "addin/settings_file.h"
#include "platform/editor/lookup_host.h"
#include "platform/editor/session.h"

namespace {

// Shown outside an editor session, after the add-in's own message.
constexpr char kShortUsage[] =
    "mirka is started by an editor with an editor session: a directory named by\n"
    "ADI_SESSION that holds the text, the cursor and, for a scripted run, the\n"
    "answers. Without an editor: mirka lookup WORD... (see mirka --help).\n";

// An argument in a message, its control bytes as '?', so that none of them
// reaches the terminal as a control sequence.
std::string shown_argument(const char* arg) {
  std::string s(arg);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return s;
}

void print_help() {
  std::printf(
      "Usage: mirka\n"
      "       %s\n"
      "       mirka --help\n"
      "       mirka --version\n"
      "\n"
      "Started by an editor, mirka translates the word at the cursor of its text\n"
      "from Shift-JIS dictionaries; the editor hands it an editor session, the\n"
      "directory that ADI_SESSION names (text, cursor, width, input, log).\n"
      "mirka lookup prints the hits of each WORD without an editor, as text or,\n"
      "with --json, one JSON object a line; --dict N (1 to 7, or a base name)\n"
      "searches only that dictionary. Exit status of lookup: 0 every word found,\n"
      "1 one was not, 2 an error.\n"
      "\n"
      "Settings: %s\n"
      "  read from MIRKA.CFG of the current directory, else $MIRKA_CFG, else\n"
      "  $XDG_CONFIG_HOME/mirka/MIRKA.CFG (default ~/.config/mirka/).\n"
      "Indexes of dictionaries in directories you cannot write go to\n"
      "  $XDG_CACHE_HOME/mirka/ (default ~/.cache/mirka/).\n"
      "See mirka(1), mirka.cfg(5), mirka.dic(5) and mirka.syn(5).\n",
      addin::kLookupUsage, addin::describe_settings(addin::find_settings_file()).c_str());
}

int run_in_editor() {
  const platform::editor::Start start = platform::editor::start_session();
  static addin::Run run;  // large; kept off the stack
  addin::run_addin(run);
  if (start != platform::editor::Start::kReady) {
    std::fputs(kShortUsage, stdout);
    return 0;
  }
  return platform::editor::finish_session();
}

}  // namespace

int main(int argc, char** argv) {
  // A write past the file-size limit then fails with EFBIG and takes the
  // error path with its message, instead of killing the run mid-record.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc == 1) return run_in_editor();
  const std::string first = argv[1];
  if (first == "--help") {
    print_help();
    return 0;
  }
  if (first == "--version") {
    std::puts("mirka " MIRKA_VERSION);
    return 0;
  }
  if (first == "lookup") {
    platform::editor::start_lookup_host();
    static addin::Run run;
    const addin::LookupHost host{platform::editor::take_lookup_message, platform::editor::clear_lookup_progress};
    return addin::lookup_command(run, argc - 2, argv + 2, stdout, stderr, host);
  }
  std::fprintf(stderr, "mirka: unknown command '%s' (see mirka --help)\n", shown_argument(argv[1]).c_str());
  return 2;
}
