// The session's log: one event a line, "keyword text", appended through a
// buffer as events happen.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace platform::editor {

class EventLog {
 public:
  EventLog() = default;
  ~EventLog();
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;

  // Creates the log as a new empty file in place of any old one (a symlink
  // is replaced, not followed); false with errno when it cannot.
  bool open(const std::string& path);
  bool is_open() const { return fp_ != nullptr; }
  // Appends "keyword text\n", with 5Ch, CR and LF of text escaped.
  void event(std::string_view keyword, std::string_view text);
  // Hands what is buffered to the file (before waiting for the user).
  void flush();
  // Flushes and closes; false when any write failed.
  bool close();

 private:
  std::FILE* fp_ = nullptr;
  std::string line_;  // reused for every event
  bool failed_ = false;
};

// The log form of a text: 5Ch as "\\", CR as "\r", LF as "\n".
void append_escaped(std::string& out, std::string_view text);

}  // namespace platform::editor
