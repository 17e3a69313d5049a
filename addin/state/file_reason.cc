/*
 * Words the reasons a file cannot be used and fits them into one message line. not_regular turns a
 * file's kind into a reason, open_regular_stream passes that or the system's error text to its
 * caller, and end_run_for_file puts a reason into the final message. Reasons are borrowed
 * pointers, and strerror may reuse its buffer, so use one before the next call.
 */
#include "addin/state/file_reason.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "addin/state/run_end.h"
#include "platform/text/sjis.h"

namespace addin {

std::string fit_message(std::string text) {
  if (text.size() > kMessageWidth) text.resize(platform::text::fit_chars(text.data(), text.size(), kMessageWidth));
  return text;
}

std::string with_reason(const char* text, const char* name, const char* reason) {
  const std::string head = std::string(text) + " (";
  // Without room for even one byte between the parentheses, they are dropped altogether.
  if (head.size() + 1 >= kMessageWidth) return fit_message(text);
  const size_t room = kMessageWidth - head.size() - 1;
  std::string shown = name;
  const std::string tail = std::string(": ") + reason;
  constexpr std::string_view kCut = "...";
  // A long name loses its leading directories first: the file's own name
  // and the reason are what the user acts on.
  if (shown.size() + tail.size() > room && tail.size() + kCut.size() + 8 <= room) {
    // With the text "Cannot open" and the reason "Is a directory", room is 78 - 13 - 1 = 64, and
    // keep is 64 - 16 - 3 = 45 bytes of the name's end.
    const size_t keep = room - tail.size() - kCut.size();
    // Steps over whole characters from the front, since a cut at a computed byte could split a
    // double-byte one.
    size_t from = 0;
    while (shown.size() - from > keep) from += platform::text::char_len(shown, from);
    shown = std::string(kCut) + shown.substr(from);
  }
  std::string body = shown + tail;
  if (body.size() > room) body.resize(platform::text::fit_chars(body.data(), body.size(), room));
  return head + body + ")";
}

const char* not_regular(int fd) {
  platform::files::Status st;
  if (!platform::files::status(fd, st)) return std::strerror(errno);
  return not_regular(st);
}

const char* not_regular(const platform::files::Status& st) {
  switch (st.kind) {
    case platform::files::Kind::kRegular:
      return nullptr;
    case platform::files::Kind::kDirectory:
      return std::strerror(EISDIR);
    case platform::files::Kind::kFifo:
      return "a FIFO, not a regular file";
    case platform::files::Kind::kDevice:
      return "a device, not a regular file";
    case platform::files::Kind::kSocket:
      return "a socket, not a regular file";
    case platform::files::Kind::kOther:
      break;
  }
  return "not a regular file";
}

void end_run_for_file(const char* text, const char* name, const char* reason) {
  end_run_with_message(with_reason(text, name, reason).c_str());
}

std::FILE* open_regular_stream(const char* name, const char*& reason) {
  platform::files::Status st;
  platform::files::File f = platform::files::open_existing(name, platform::files::Access::kRead, &st);
  if (!f.is_open()) {
    reason = std::strerror(errno);
    return nullptr;
  }
  if ((reason = not_regular(st)) != nullptr) return nullptr;
  std::FILE* fp = ::fdopen(f.fd(), "rb");
  if (!fp) {
    reason = std::strerror(errno);
    return nullptr;
  }
  // The stream now owns the descriptor; releasing it before fdopen succeeded would leave it
  // without an owner on failure.
  f.release();
  return fp;
}

}  // namespace addin
