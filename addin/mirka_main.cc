// mirka: installs the editor stand-in, runs the add-in, writes the session
// back; or, with arguments, the lookup without an editor, --help, --version.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "addin/config.h"
#include "addin/lookup_command.h"
#include "addin/lsp_command.h"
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

// Text read from a settings file or the file system, as the terminal may
// show it: valid UTF-8 kept but for the C1 controls (U+0080 to U+009F,
// which some terminals obey as ESC sequences), any other byte that is not
// printable ASCII as '?'.
std::string shown_text(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    for (size_t k = 1; k < n; ++k)
      if (i + k >= s.size() || (static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) n = 0;
    const bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;
    if (n == 0 || c1 || (n == 1 && (c < 0x20 || c == 0x7F))) {
      out += '?';
      ++i;
    } else {
      out.append(s, i, n);
      i += n;
    }
  }
  return out;
}

// The settings file a run here reads, and those it wins over.
std::string settings_in_use() {
  const addin::SettingsFile f = addin::find_settings_file();
  std::string s = shown_text(addin::describe_settings(f));
  for (const std::string& lost : addin::passed_over_settings(f)) s += "\n  passed over: " + shown_text(lost);
  return s;
}

void print_help() {
  std::printf(
      "Usage: mirka\n"
      "       %s\n"
      "       mirka lookup [--json] [--dict N]... -\n"
      "       mirka lsp\n"
      "       mirka --check-config\n"
      "       mirka --help\n"
      "       mirka --version\n"
      "\n"
      "Started by an editor, mirka translates the word at the cursor of its text\n"
      "from Shift-JIS dictionaries; the editor hands it an editor session, the\n"
      "directory that ADI_SESSION names (text, cursor, width, input, log).\n"
      "mirka lookup prints the hits of each WORD without an editor, as text or,\n"
      "with --json, one JSON object a line; --dict N (1 to 7, or a base name)\n"
      "searches only that dictionary; - reads the words from standard input, one\n"
      "a line. Exit status of lookup: 0 every word found, 1 one was not, 2 an\n"
      "error. mirka lsp is a language server on standard input and output: a\n"
      "hover shows the translations of a word, a code action writes one.\n"
      "mirka --check-config reads the settings as a run does and reports\n"
      "each line that a run ignores or cannot use, and each file named that is\n"
      "missing: exit 0 when all is well.\n"
      "\n"
      "Settings: %s\n"
      "  read from MIRKA.CFG of the current directory, else $MIRKA_CFG, else\n"
      "  $XDG_CONFIG_HOME/mirka/MIRKA.CFG (default ~/.config/mirka/).\n"
      "Indexes of dictionaries in directories you cannot write go to\n"
      "  $XDG_CACHE_HOME/mirka/ (default ~/.cache/mirka/).\n"
      "See mirka(1), mirka.cfg(5), mirka.dic(5) and mirka.syn(5).\n",
      addin::kLookupUsage, settings_in_use().c_str());
}

int check_config() {
  const addin::SettingsCheck c = addin::check_settings();
  std::printf("Settings: %s\n", shown_text(c.file).c_str());
  for (const std::string& lost : c.passed_over) std::printf("  passed over: %s\n", shown_text(lost).c_str());
  for (const std::string& p : c.problems) std::printf("%s\n", shown_text(p).c_str());
  if (c.status == 2) return 2;
  std::printf("English dictionaries: %s\nJapanese dictionaries: %s\n",
              c.english.empty() ? "none" : shown_text(c.english).c_str(),
              c.japanese.empty() ? "none" : shown_text(c.japanese).c_str());
  if (c.status == 0)
    std::puts("All is well.");
  else
    std::printf("%zu problem%s.\n", c.problems.size(), c.problems.size() == 1 ? "" : "s");
  return c.status;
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
  if (first == "--check-config") return check_config();
  if (first == "--version") {
    std::puts("mirka " MIRKA_VERSION);
    return 0;
  }
  if (first == "lookup") {
    platform::editor::start_lookup_host();
    static addin::Run run;
    const addin::LookupHost host{platform::editor::take_lookup_message, platform::editor::clear_lookup_progress};
    return addin::lookup_command(run, argc - 2, argv + 2, stdin, stdout, stderr, host);
  }
  if (first == "lsp") {
    // Clients that start their servers on standard input and output often
    // say so with --stdio.
    for (int i = 2; i < argc; ++i) {
      if (std::strcmp(argv[i], "--help") == 0) {
        std::puts("Usage: mirka lsp\nA language server on standard input and output (see mirka(1)).");
        return 0;
      }
      if (std::strcmp(argv[i], "--stdio") != 0) {
        std::fprintf(stderr, "mirka: lsp takes no argument but --stdio, not '%s'\n", shown_argument(argv[i]).c_str());
        return 2;
      }
    }
    platform::editor::start_lookup_host();
    static addin::Run run;
    return addin::lsp::serve(run, 0, 1, addin::lsp::ServerHost{platform::editor::take_lookup_message});
  }
  std::fprintf(stderr, "mirka: unknown command '%s' (see mirka --help)\n", shown_argument(argv[1]).c_str());
  return 2;
}
