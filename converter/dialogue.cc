// The menu screen, the answers read as the console gives them, and the
// messages of a run started from the menu.
#include "converter/dialogue.h"

#include <array>
#include <cstring>

#include "converter/frame.h"
#include "converter/printable.h"

namespace converter {

namespace {

constexpr const char* kMenu =
    "\x1b[2J"
    "\n\n\n\n =============================================================\n"
    "  LEXMAP  ver2.1\n"
    " =============================================================\n\n"
    "  1: Pdic Standard Text Form ---> VAZORA Form\n"
    "  2: Pdic One line Text Form ---> VAZORA Form\n"
    "  3: VAZORA Form ---> Pdic Standard Text Form\n"
    "  4: End\n\n"
    " -------------------------------------------------------------\n\n\n"
    "  Please enter Number = ";
constexpr const char* kAskPdic = "\n  Enter P_Dic Pass&Name = ";
constexpr const char* kAskKot = "\n  Enter KOT_Dic Pass&Name = ";
constexpr const char* kCantOpen = "\n  Can't open Dictionary !";
constexpr const char* kNotRegular = " (%s: %s, not a regular file)";
constexpr const char* kCantRead = "\n  Can't read Dictionary ! (%s: %s)\n";
constexpr const char* kCantWrite = "\n  Can't write Dictionary ! (%s: %s)\n";

// A file name buffer of the menu: at most 79 characters.
using Name = std::array<char, 80>;

bool is_blank(int ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r' || ch == '\v' || ch == '\f'; }

// Reads one blank-delimited word, as formatted console input does; the blank
// after it stays unread. Keeps at most cap - 1 bytes in word; too_long tells
// whether there were more. False at the end of the input.
bool read_word(std::FILE* in, char* word, std::size_t cap, bool& too_long) {
  int ch;
  do ch = std::getc(in);
  while (ch != EOF && is_blank(ch));
  if (ch == EOF) return false;
  std::size_t n = 0;
  too_long = false;
  for (; ch != EOF && !is_blank(ch); ch = std::getc(in)) {
    if (n + 1 < cap)
      word[n++] = static_cast<char>(ch);
    else
      too_long = true;
  }
  word[n] = '\0';
  if (ch != EOF) std::ungetc(ch, in);
  return true;
}

void discard_line(std::FILE* in) {
  int ch;
  do ch = std::getc(in);
  while (ch != EOF && ch != '\n');
}

// A decimal number with an optional sign and nothing else.
bool parse_choice(const char* word, int& no) {
  const char* p = word + (*word == '+' || *word == '-');
  if (!*p) return false;
  long v = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    if (v < 100000) v = v * 10 + (*p - '0');  // any large number is just "other"
  }
  no = static_cast<int>(*word == '-' ? -v : v);
  return true;
}

enum class Choice { kConvert, kEnd };

// Shows the menu until a valid choice; kEnd for 4 and at the end of input.
Choice ask_choice(std::FILE* in, std::FILE* out, ConvMode& mode) {
  for (;;) {
    std::fputs(kMenu, out);
    std::fflush(out);
    std::array<char, 16> word;
    bool too_long = false;
    if (!read_word(in, word.data(), word.size(), too_long)) return Choice::kEnd;
    int no = 0;
    if (!too_long && parse_choice(word.data(), no)) {
      if (no == 4) return Choice::kEnd;
      if (no >= 1 && no <= 3) {
        mode = static_cast<ConvMode>(no);
        return Choice::kConvert;
      }
    }
    discard_line(in);  // whatever else was typed is not taken as the next answer
  }
}

bool ask_name(std::FILE* in, std::FILE* out, const char* prompt, Name& name, bool& too_long) {
  std::fputs(prompt, out);
  std::fflush(out);
  return read_word(in, name.data(), name.size(), too_long);
}

}  // namespace

int lexmap_dialogue(std::FILE* in, std::FILE* out) {
  ConvMode mode{};
  if (ask_choice(in, out, mode) == Choice::kEnd) return 0;

  // The source is asked for first in every mode.
  Name pdic{}, kot{};
  bool pdic_long = false, kot_long = false;
  const bool pdic_first = mode != ConvMode::kKot2PdS;
  if (pdic_first) {
    if (!ask_name(in, out, kAskPdic, pdic, pdic_long)) return 0;
    if (!ask_name(in, out, kAskKot, kot, kot_long)) return 0;
  } else {
    if (!ask_name(in, out, kAskKot, kot, kot_long)) return 0;
    if (!ask_name(in, out, kAskPdic, pdic, pdic_long)) return 0;
  }
  const char* source = pdic_first ? pdic.data() : kot.data();
  const char* destination = pdic_first ? kot.data() : pdic.data();

  FrameOutcome o;
  if (pdic_long || kot_long) {
    o.result = FrameResult::kOpenFailed;  // a cut name would be another file
  } else {
    o = convert(mode, source, destination, out);
  }
  switch (o.result) {
    case FrameResult::kDone:
      return 0;
    case FrameResult::kOpenFailed:
    case FrameResult::kSameFile:
      std::fputs(kCantOpen, out);
      std::fflush(out);
      std::getc(in);  // the line end left by the last answer
      return 0;
    case FrameResult::kNotRegular:
      std::fputs(kCantOpen, out);
      std::fprintf(out, kNotRegular, printable(o.name).c_str(), o.kind);
      std::fflush(out);
      std::getc(in);
      return 0;
    case FrameResult::kReadFailed:
      std::fprintf(out, kCantRead, printable(o.name).c_str(), std::strerror(o.error));
      return 1;
    case FrameResult::kWriteFailed:
      std::fprintf(out, kCantWrite, printable(o.name).c_str(), std::strerror(o.error));
      return 1;
  }
  return 0;
}

}  // namespace converter
