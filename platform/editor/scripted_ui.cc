// A scripted run: every wait for the user takes the next answer of the
// input file; with none left a key is Esc, a question is no, a line input
// keeps its buffer and a menu is cancelled, so every run ends.
#include <string>

#include "platform/editor/event_log.h"
#include "platform/editor/ui.h"
#include "platform/text/sjis.h"

namespace platform::editor {
namespace {

class ScriptedUi final : public Ui {
 public:
  ScriptedUi(AnswerQueue answers, EventLog& log) : answers_(std::move(answers)), log_(log) {}

  void print(std::string_view) override {}
  void message(std::string_view, bool) override {}  // mode 0 waits for no answer here

  bool yes_no(std::string_view) override {
    const auto a = answers_.take(Request::kYesNo, log_);
    return a && a->kind == AnswerKind::kYes;
  }

  bool line_input(std::string_view, std::string& line, size_t max_bytes, unsigned) override {
    const auto a = answers_.take(Request::kLineInput, log_);
    if (!a) return true;
    if (a->kind == AnswerKind::kCancel) return false;
    line = a->text.substr(0, text::cut_at_char(a->text, max_bytes));
    return true;
  }

  unsigned menu(std::string_view, const std::vector<std::string_view>& items) override {
    const auto a = answers_.take(Request::kMenu, log_);
    if (!a || a->kind == AnswerKind::kMenuCancel) return 0;
    if (a->value < 1 || a->value > items.size()) {
      log_.event("error",
                 "menu " + std::to_string(a->value) + " is not an item (1 to " + std::to_string(items.size()) + ")");
      return 0;
    }
    return a->value;
  }

  int read_key() override {
    const auto a = answers_.take(Request::kKey, log_);
    return a ? static_cast<int>(a->value) : 0x1B;
  }

  void refresh(const EditBuffer&) override {}
  void finish() override {}

 private:
  AnswerQueue answers_;
  EventLog& log_;
};

}  // namespace

std::unique_ptr<Ui> make_scripted_ui(AnswerQueue answers, EventLog& log) {
  return std::make_unique<ScriptedUi>(std::move(answers), log);
}

}  // namespace platform::editor
