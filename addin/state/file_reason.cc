#include "addin/state/file_reason.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "addin/state/run_end.h"
#include "platform/sjis.h"

namespace addin {

std::string fit_message(std::string text) {
  if (text.size() > kMessageWidth) text.resize(sjis::fit_chars(text.data(), text.size(), kMessageWidth));
  return text;
}

std::string with_reason(const char* text, const char* name, const char* reason) {
  const std::string head = std::string(text) + " (";
  if (head.size() + 1 >= kMessageWidth) return fit_message(text);
  const size_t room = kMessageWidth - head.size() - 1;
  std::string shown = name;
  const std::string tail = std::string(": ") + reason;
  constexpr std::string_view kCut = "...";
  // A long name loses its leading directories first: the file's own name
  // and the reason are what the user acts on.
  if (shown.size() + tail.size() > room && tail.size() + kCut.size() + 8 <= room) {
    const size_t keep = room - tail.size() - kCut.size();
    size_t from = 0;
    while (shown.size() - from > keep) from += sjis::char_len(shown, from);
    shown = std::string(kCut) + shown.substr(from);
  }
  std::string body = shown + tail;
  if (body.size() > room) body.resize(sjis::fit_chars(body.data(), body.size(), room));
  return head + body + ")";
}

const char* not_regular(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::strerror(errno);
  if (S_ISREG(st.st_mode)) return nullptr;
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(st.st_mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a regular file";
  if (S_ISSOCK(st.st_mode)) return "a socket, not a regular file";
  return "not a regular file";
}

void end_run_for_file(const char* text, const char* name, const char* reason) {
  end_run_with_message(with_reason(text, name, reason).c_str());
}

std::FILE* open_regular_stream(const char* name, const char*& reason) {
  const int fd = ::open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  if ((reason = not_regular(fd)) != nullptr) {
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* fp = ::fdopen(fd, "rb");
  if (!fp) {
    reason = std::strerror(errno);
    ::close(fd);
  }
  return fp;
}

}  // namespace addin
