// The session's log. A stdio stream with a large buffer keeps an index
// build's hundreds of thousands of progress messages cheap.
#include "platform/editor/event_log.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>

namespace platform::editor {

void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out.push_back(c);
    }
  }
}

EventLog::~EventLog() { close(); }

namespace {

// The log starts empty, and never through a symlink: a symlink in its
// place is replaced by a fresh file. A new or empty regular file is taken
// as it is. One with old events is emptied in place only in memory
// (tmpfs); on a disk, where a truncated file is flushed when it is closed
// (about a millisecond on ext4), a fresh file takes its place. Anything
// else (a device such as /dev/null, a FIFO with a reader) is written to as
// it is and never removed.
int open_fresh(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    struct stat link;
    if (errno != ELOOP || ::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return -1;
  } else {
    struct stat st, named;
    if (::fstat(fd, &st) != 0) {
      ::close(fd);
      return -1;
    }
    if (!S_ISREG(st.st_mode)) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (st.st_size == 0) return fd;
    struct statfs fs;
    if (::fstatfs(fd, &fs) == 0 && (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC) && ::ftruncate(fd, 0) == 0)
      return fd;
    ::close(fd);
    // Only the very file just looked at is removed.
    if (::lstat(path.c_str(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino) {
      errno = EAGAIN;
      return -1;
    }
  }
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return -1;
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

bool EventLog::open(const std::string& path) {
  close();
  failed_ = false;
  const int fd = open_fresh(path);
  if (fd < 0) return false;
  fp_ = ::fdopen(fd, "wb");
  if (!fp_) {
    ::close(fd);
    return false;
  }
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
