// A crash at any moment of an atomic save leaves either the old file or the
// new one. The in-place way, for a writable file in a directory that is not,
// writes over the old bytes and syncs them.
#include "editors/mirka-edit/save_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/files.h"

namespace mirka_edit {
namespace {

constexpr int kMaxLinks = 40;  // as the system's own limit on a path

std::string dir_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a chain of symlinks ends at (itself when it is none; a link to a
// file that does not exist yet ends at that name). False with errno set.
bool final_target(std::string path, std::string& target) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = path;
      return true;
    }
    char buf[4096];
    const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
    if (n < 0) return false;
    if (static_cast<size_t>(n) == sizeof buf) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string link(buf, static_cast<size_t>(n));
    path = link[0] == '/' ? link : dir_of(path) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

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

// Beside the target under a temporary name, then renamed over it. Returns
// 0 or the error; dir_refused says the directory would not take the file.
int save_atomically(const std::string& target, std::string_view bytes, bool& dir_refused) {
  std::string tmp = dir_of(target) + "/." + base_of(target) + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    dir_refused = errno == EACCES || errno == EPERM || errno == EROFS;
    return errno;
  }
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
    // Kept where allowed; otherwise the saved file becomes the user's.
    if (::fchown(fd, st.st_uid, st.st_gid) != 0) errno = 0;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  int err = platform::files::write_whole(fd, bytes.data(), bytes.size());
  if (err == 0 && !platform::files::sync(fd)) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(tmp.c_str(), target.c_str()) != 0) err = errno;
  if (err != 0) ::unlink(tmp.c_str());
  return err;
}

int save_in_place(const std::string& target, std::string_view bytes) {
  // Without waiting for a FIFO's reader.
  const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st;
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  int err = regular ? platform::files::write_whole(fd, bytes.data(), bytes.size()) : write_stream(fd, bytes);
  if (err == 0 && regular && !platform::files::truncate(fd, bytes.size())) err = errno;
  if (err == 0 && regular && !platform::files::sync(fd)) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

}  // namespace

bool save_file(const std::string& path, std::string_view bytes, std::string& error) {
  std::string target;
  if (!final_target(path, target)) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A device or a FIFO is written to, never replaced.
    const int err = save_in_place(target, bytes);
    if (err != 0) error = std::strerror(err);
    return err == 0;
  }
  bool dir_refused = false;
  const int err = save_atomically(target, bytes, dir_refused);
  if (err == 0) return true;
  if (!dir_refused || ::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    error = std::strerror(err);
    return false;
  }
  const int in_place = save_in_place(target, bytes);
  if (in_place == 0) return true;
  error = "no new file in " + dir_of(target) + " (" + std::strerror(err) + "), nor in place (" +
          std::strerror(in_place) + ")";
  return false;
}

}  // namespace mirka_edit
