/*
 * Writes the new contents beside the target under a temporary name, then renames that over it. The
 * bytes come from the caller's produce through write_all, and failed holds the first error number:
 * while it is 0 the steps go on, and once it is set only the closing and unlinking remain.
 */
#include "converter/import/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace importer {

bool replace_file(const std::string& path,
                  const std::function<bool(const std::function<bool(std::string_view)>&)>& produce,
                  std::string& error) {
  const std::size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // In the target's own directory, since rename cannot cross file systems: "out/a.dic" gives
  // "out/.a.dic.XXXXXX".
  std::string tmp = (slash == std::string::npos ? std::string() : dir) + "." + name + ".XXXXXX";
  std::vector<char> buf(tmp.begin(), tmp.end());
  buf.push_back('\0');
  const int fd = ::mkstemp(buf.data());
  if (fd < 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  tmp = buf.data();
  // The new file gets the mode of the one it replaces, or the usual one.
  struct stat st;
  mode_t mode;
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    // umask reads the mask only by setting it, so it is put back at once; 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  int failed = 0;
  auto write_all = [&](std::string_view bytes) {
    while (!bytes.empty() && failed == 0) {
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        failed = errno;
      } else {
        bytes.remove_prefix(static_cast<std::size_t>(n));
      }
    }
    return failed == 0;
  };
  const bool produced = produce(write_all);
  // produce gave up without a write error, so EIO stands in for an errno.
  if (failed == 0 && !produced) failed = EIO;
  if (failed == 0 && ::fsync(fd) != 0) failed = errno;
  if (::close(fd) != 0 && failed == 0) failed = errno;
  if (failed == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) failed = errno;
  if (failed != 0) {
    ::unlink(tmp.c_str());
    error = "cannot write " + path + ": " + std::strerror(failed);
    return false;
  }
  return true;
}

}  // namespace importer
