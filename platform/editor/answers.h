// Scripted answers (the session's input file): one answer a line, taken in
// order by the requests that wait for the user.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::editor {

class EventLog;

enum class AnswerKind { kKey, kYes, kNo, kLine, kCancel, kMenu, kMenuCancel, kUnknown };

struct Answer {
  AnswerKind kind = AnswerKind::kUnknown;
  unsigned value = 0;  // key code, or menu item number
  std::string text;    // the line of a "line" answer
  std::string raw;     // the input line as written, for error messages
};

// The request an answer is taken for.
enum class Request { kKey, kYesNo, kLineInput, kMenu };

// One input line (without its LF; a CR before it is already dropped).
Answer parse_answer(std::string_view line);
// The whole input file: CR before LF dropped, blank lines skipped.
std::vector<Answer> parse_answers(std::string_view input);

class AnswerQueue {
 public:
  AnswerQueue() = default;
  explicit AnswerQueue(std::vector<Answer> answers) : answers_(std::move(answers)) {}
  // The next answer for the request. Unknown lines on the way are logged as
  // errors and skipped; an answer of the wrong kind is logged, used up and
  // gives nothing, as do used-up answers.
  std::optional<Answer> take(Request request, EventLog& log);
  bool used_up() const { return pos_ >= answers_.size(); }

 private:
  std::vector<Answer> answers_;
  size_t pos_ = 0;
};

}  // namespace platform::editor
