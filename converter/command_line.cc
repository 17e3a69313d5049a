// The non-interactive form: the same conversion as the menu's, with no
// screen control, failures on standard error and a status for scripts.
#include "converter/command_line.h"

#include <cstring>
#include <string>

#include "converter/frame.h"
#include "converter/printable.h"

namespace converter {

namespace {

// Sorts the words of one command line, makes a single call to convert and turns its outcome into a
// message and an exit status. The words that are not options are gathered as borrowed pointers in
// a three-slot array, which then replaces the caller's argv, so the later steps see only MODE,
// SOURCE and DESTINATION. Words and names that come from outside pass through printable before
// they are shown.
constexpr const char* kUsage =
    "Usage: lexmap\n"
    "       lexmap MODE SOURCE DESTINATION\n"
    "       lexmap import [FORMAT] [--reverse] [--field TAG] SOURCE [[FORMAT] [--reverse] [--field TAG] SOURCE]... "
    "DESTINATION\n"
    "       lexmap --help\n"
    "       lexmap --version\n"
    "\n"
    "Without arguments, a menu on the console asks for the conversion and the\n"
    "files. With MODE, one conversion and no dialogue:\n"
    "  1  Pdic standard text form  -> VAZORA form\n"
    "  2  Pdic one-line text form  -> VAZORA form\n"
    "  3  VAZORA form              -> Pdic standard text form\n"
    "With import, dictionaries in other formats (lexmap import --help).\n"
    "\n"
    "Files are Shift-JIS; line ends pass through. SOURCE must be a regular file.\n"
    "DESTINATION is written under a temporary name beside it and replaced only\n"
    "when the whole conversion is written. Put -- before a file name that\n"
    "begins with -. Exit status: 0 done, 1 failed. See lexmap(1).\n";

}  // namespace

// argv[0] is the first argument, not the program name, and is read before argc is looked at, so
// argc must be at least 1. Words after --help or --version are ignored.
int lexmap_command(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
  if (std::strcmp(argv[0], "--help") == 0) {
    std::fputs(kUsage, out);
    return 0;
  }
  if (std::strcmp(argv[0], "--version") == 0) {
    std::fputs("lexmap " MIRKA_VERSION "\n", out);
    return 0;
  }
  // Options end at "--"; any other word that begins with '-' before it is
  // refused, so that a mistyped option never names a file.
  const char* args[3] = {};
  int n = 0;
  bool ended = false;
  for (int i = 0; i < argc; ++i) {
    const char* a = argv[i];
    // Only the first "--" is dropped; a second one counts as a file name.
    if (!ended && std::strcmp(a, "--") == 0) {
      ended = true;
      continue;
    }
    // A lone "-" is no option and is kept as an ordinary word.
    if (!ended && a[0] == '-' && a[1] != '\0') {
      std::fprintf(err, "lexmap: unknown option '%s' (put -- before a file name that begins with -)\n",
                   printable(a).c_str());
      return 1;
    }
    // args is full: with "1 a b c", n is 3 at "c" and becomes 4, so the count check below refuses
    // the line and nothing is stored past the array.
    if (n == 3) {
      n = 4;
      break;
    }
    args[n++] = a;
  }
  argc = n;
  argv = args;
  if (argc != 3) {
    std::fputs("lexmap: expected MODE SOURCE DESTINATION (see lexmap --help)\n", err);
    return 1;
  }
  const char* m = argv[0];
  // The test of m[1] refuses "12"; an empty MODE fails the first comparison.
  if (m[0] < '1' || m[0] > '3' || m[1] != '\0') {
    std::fprintf(err, "lexmap: MODE must be 1, 2 or 3, not '%s'\n", printable(m).c_str());
    return 1;
  }
  // '2' - '0' gives 2, the same number the menu casts to ConvMode. The null stands where the menu
  // passes its output stream.
  const FrameOutcome o = convert(static_cast<ConvMode>(m[0] - '0'), argv[1], argv[2], nullptr);
  const std::string name = printable(o.name);
  switch (o.result) {
    case FrameResult::kDone:
      return 0;
    case FrameResult::kOpenFailed:
      std::fprintf(err, "lexmap: cannot open %s: %s\n", name.c_str(), std::strerror(o.error));
      return 1;
    case FrameResult::kNotRegular:
      std::fprintf(err, "lexmap: cannot read %s: %s, not a regular file\n", name.c_str(), o.kind);
      return 1;
    case FrameResult::kSameFile:
      std::fprintf(err, "lexmap: %s and %s are the same file\n", printable(argv[1]).c_str(),
                   printable(argv[2]).c_str());
      return 1;
    case FrameResult::kReadFailed:
      std::fprintf(err, "lexmap: cannot read %s: %s\n", name.c_str(), std::strerror(o.error));
      return 1;
    case FrameResult::kWriteFailed:
      std::fprintf(err, "lexmap: cannot write %s: %s\n", name.c_str(), std::strerror(o.error));
      return 1;
  }
  return 1;
}

}  // namespace converter
