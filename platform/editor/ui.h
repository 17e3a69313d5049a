// What the user sees and answers: messages, questions, line input, menus
// and console keys. A scripted run answers from the input file; an
// interactive run uses the terminal. The host-call answers log every event
// themselves, so an implementation only shows and asks.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/editor/answers.h"

namespace platform::editor {

class EditBuffer;
class EventLog;

// Progress messages (mode 1) are drawn at most this often; the latest wins.
constexpr long kProgressIntervalMs = 40;

class Ui {
 public:
  virtual ~Ui() = default;
  // Adi_Print: the banner line.
  virtual void print(std::string_view text) = 0;
  // Adi_Msg: with wait (mode 0) it returns after a key; else at once.
  virtual void message(std::string_view text, bool wait) = 0;
  // Adi_YesNo: true for yes.
  virtual bool yes_no(std::string_view text) = 0;
  // Adi_SGetS: edits line (Shift-JIS) to at most max_bytes bytes, cut at a
  // character boundary; false when cancelled (line unchanged).
  virtual bool line_input(std::string_view prompt, std::string& line, size_t max_bytes, unsigned field_width) = 0;
  // Adi_Menu_Exec: the item chosen (1..items.size()), or 0 when cancelled.
  virtual unsigned menu(std::string_view title, const std::vector<std::string_view>& items) = 0;
  // One console key, without echo.
  virtual int read_key() = 0;
  // 03h: the screen is brought up to date with the buffer.
  virtual void refresh(const EditBuffer& buffer) = 0;
  // The run ends: pending output is shown, the terminal given back.
  virtual void finish() = 0;
};

// True when standard input and output are both terminals.
bool has_terminal();

// Answers from the input file; "no terminal" runs get an empty queue.
std::unique_ptr<Ui> make_scripted_ui(AnswerQueue answers, EventLog& log);
// The terminal on standard input and output, in raw mode until finish().
std::unique_ptr<Ui> make_terminal_ui();

}  // namespace platform::editor
