// A crash at any moment of an atomic save leaves either the old file or the
// new one. The in-place way, for a writable file in a directory that is not,
// writes over the old bytes and syncs them.
#include "editors/mirka-edit/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/beside.h"
#include "platform/files/files.h"

namespace mirka_edit {
namespace {

// Writes all of bytes to a file without positions (a FIFO, a device);
// 0, or the errno of the failure.
int write_stream(int fd, std::string_view bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Beside the target under a temporary name, then renamed over it, and the
// rename synced too. Returns 0 or the error; dir_refused says the directory
// would not take the file.
int save_atomically(const std::string& target, std::string_view bytes, bool& dir_refused) {
  namespace files = platform::files;
  files::Beside out;
  int err = out.create(target, {.sync = files::Sync::kYes, .keep_mode = true, .keep_owner = true});
  if (err != 0) {
    dir_refused = err == EACCES || err == EPERM || err == EROFS;
    return err;
  }
  err = files::write_whole(out.fd(), bytes.data(), bytes.size());
  if (err == 0) err = out.commit();
  return err;
}

int save_in_place(const std::string& target, std::string_view bytes) {
  // Without waiting for a FIFO's reader.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  platform::files::Status st;
  const bool regular = platform::files::status(fd, st) && st.kind == platform::files::Kind::kRegular;
  int err = regular ? platform::files::write_whole(fd, bytes.data(), bytes.size()) : write_stream(fd, bytes);
  if (err == 0 && regular && !platform::files::truncate(fd, bytes.size())) err = errno;
  if (err == 0 && regular && !platform::files::sync(fd)) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

}  // namespace

bool save_file(const std::string& path, std::string_view bytes, std::string& error) {
  namespace files = platform::files;
  std::string target;
  if (!files::link_target(path, target)) {
    error = std::strerror(errno);
    return false;
  }
  files::Status st;
  if (files::status_of(target.c_str(), st) && st.kind != files::Kind::kRegular) {
    // A device or a FIFO is written to, never replaced.
    const int err = save_in_place(target, bytes);
    if (err != 0) error = std::strerror(err);
    return err == 0;
  }
  bool dir_refused = false;
  const int err = save_atomically(target, bytes, dir_refused);
  if (err == 0) return true;
  if (!dir_refused || !files::status_of(target.c_str(), st) || st.kind != files::Kind::kRegular) {
    error = std::strerror(err);
    return false;
  }
  const int in_place = save_in_place(target, bytes);
  if (in_place == 0) return true;
  error = "no new file in " + platform::files::directory_of(target) + " (" + std::strerror(err) + "), nor in place (" +
          std::strerror(in_place) + ")";
  return false;
}

}  // namespace mirka_edit
