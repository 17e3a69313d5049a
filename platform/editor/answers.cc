// Parsing and taking scripted answers.
#include "platform/editor/answers.h"

#include "platform/editor/event_log.h"

namespace platform::editor {

namespace {
// Turns the input script into a list of answers and hands them out one request at a time.
// parse_answers cuts the input into lines and parse_answer classifies each, leaving kUnknown on
// what it does not recognise, so parsing itself reports nothing. Errors surface later in take,
// which checks an answer against the waiting request and logs there. Because take advances its
// position before checking, an answer is spent whether or not it fits.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view trim_blanks(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

// Takes one or two hex digits, so the code stays within 0-255: "1b" gives 1 * 16 + 11 = 27. A bad
// second digit leaves a partial value in code, which counts only when the result is true.
bool parse_key(std::string_view s, unsigned& code) {
  if (s.empty() || s.size() > 2) return false;
  code = 0;
  for (char c : s) {
    const int d = hex_digit(c);
    if (d < 0) return false;
    code = code * 16 + static_cast<unsigned>(d);
  }
  return true;
}

// The limit of five decimal digits holds n to 99999 at most.
bool parse_item(std::string_view s, unsigned& n) {
  if (s.empty() || s.size() > 5) return false;
  n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<unsigned>(c - '0');
  }
  return true;
}

bool fits(AnswerKind kind, Request request) {
  switch (request) {
    case Request::kKey:
      return kind == AnswerKind::kKey;
    case Request::kYesNo:
      return kind == AnswerKind::kYes || kind == AnswerKind::kNo;
    case Request::kLineInput:
      return kind == AnswerKind::kLine || kind == AnswerKind::kCancel;
    case Request::kMenu:
      return kind == AnswerKind::kMenu || kind == AnswerKind::kMenuCancel;
  }
  return false;
}

const char* request_name(Request request) {
  switch (request) {
    case Request::kKey:
      return "a key read";
    case Request::kYesNo:
      return "a yes-no question";
    case Request::kLineInput:
      return "a line input";
    case Request::kMenu:
      return "a menu";
  }
  return "";
}
}  // namespace

Answer parse_answer(std::string_view line) {
  Answer a;
  a.raw.assign(line);
  // "line TEXT" keeps its text exactly; "line" alone is an empty line.
  if (line == "line" || line.substr(0, 5) == "line ") {
    a.kind = AnswerKind::kLine;
    if (line.size() > 5) a.text.assign(line.substr(5));
    return a;
  }
  // Trimming starts only here because a "line" answer keeps its blanks. An indented "line"
  // therefore misses the test above and stays kUnknown.
  const std::string_view s = trim_blanks(line);
  if (s == "yes")
    a.kind = AnswerKind::kYes;
  else if (s == "no")
    a.kind = AnswerKind::kNo;
  else if (s == "cancel")
    a.kind = AnswerKind::kCancel;
  else if (s.substr(0, 4) == "key " && parse_key(trim_blanks(s.substr(4)), a.value))
    a.kind = AnswerKind::kKey;
  else if (s.substr(0, 5) == "menu ") {
    const std::string_view arg = trim_blanks(s.substr(5));
    if (arg == "cancel")
      a.kind = AnswerKind::kMenuCancel;
    else if (parse_item(arg, a.value))
      a.kind = AnswerKind::kMenu;
  }
  return a;
}

std::vector<Answer> parse_answers(std::string_view input) {
  std::vector<Answer> out;
  size_t i = 0;
  while (i < input.size()) {
    size_t lf = input.find('\n', i);
    if (lf == std::string_view::npos) lf = input.size();
    std::string_view line = input.substr(i, lf - i);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The trimmed copy only decides whether the line is blank; parse_answer gets the line
    // untrimmed.
    if (!trim_blanks(line).empty()) out.push_back(parse_answer(line));
    i = lf + 1;
  }
  return out;
}

std::optional<Answer> AnswerQueue::take(Request request, EventLog& log) {
  while (pos_ < answers_.size()) {
    const Answer& a = answers_[pos_++];
    if (a.kind == AnswerKind::kUnknown) {
      log.event("error", "unknown answer: " + a.raw);
      continue;
    }
    if (!fits(a.kind, request)) {
      log.event("error", "answer \"" + a.raw + "\" does not fit " + request_name(request));
      // A misfit ends the search instead of trying the next answer, so one request uses up at most
      // one recognised answer.
      return std::nullopt;
    }
    return a;
  }
  return std::nullopt;
}

}  // namespace platform::editor
