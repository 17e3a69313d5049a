// The session's log. A stdio stream with a large buffer keeps an index
// build's hundreds of thousands of progress messages cheap.
#include "platform/editor/event_log.h"

namespace platform::editor {

void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out.push_back(c);
    }
  }
}

EventLog::~EventLog() { close(); }

bool EventLog::open(const std::string& path) {
  close();
  failed_ = false;
  fp_ = std::fopen(path.c_str(), "wb");
  if (!fp_) return false;
  std::setvbuf(fp_, nullptr, _IOFBF, 1 << 16);
  return true;
}

void EventLog::event(std::string_view keyword, std::string_view text) {
  if (!fp_) return;
  line_.assign(keyword);
  line_.push_back(' ');
  append_escaped(line_, text);
  line_.push_back('\n');
  if (std::fwrite(line_.data(), 1, line_.size(), fp_) != line_.size()) failed_ = true;
}

void EventLog::flush() {
  if (fp_ && std::fflush(fp_) != 0) failed_ = true;
}

bool EventLog::close() {
  if (!fp_) return !failed_;
  if (std::fflush(fp_) != 0 || std::ferror(fp_)) failed_ = true;
  if (std::fclose(fp_) != 0) failed_ = true;
  fp_ = nullptr;
  return !failed_;
}

}  // namespace platform::editor
