// Writing beside a name and renaming into place; the clean-up of what
// killed runs left.
#include "platform/files/beside.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files/temp_guard.h"

namespace platform::files {

namespace {

constexpr int kMaxLinks = 40;  // as the system's own limit on a path
constexpr int kCreateTries = 8;

mode_t new_file_mode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

File create_beside(const std::string& name, std::string& temp) {
  temp = name + kTempInfix + "XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return File();
  fchmod(fd, new_file_mode());
  return File(fd);
}

bool is_temp_of(const char* file, const char* base) {
  const size_t b = std::strlen(base), i = std::strlen(kTempInfix);
  if (std::strlen(file) != b + i + kTempRandom) return false;
  if (std::memcmp(file, base, b) != 0 || std::memcmp(file + b, kTempInfix, i) != 0) return false;
  for (size_t k = b + i; k < b + i + kTempRandom; ++k)
    if (!std::isalnum(static_cast<unsigned char>(file[k]))) return false;
  return true;
}

void remove_stale_temps(const std::string& name, const std::vector<std::string>& also) {
  const size_t slash = name.rfind('/');
  const size_t dir_len = slash == std::string::npos ? 0 : slash + 1;
  const std::string dir = dir_len ? name.substr(0, dir_len) : "./";
  std::vector<std::string> bases = {name.substr(dir_len)};
  // Only a name in the same directory counts.
  for (const std::string& a : also)
    if (a.size() > dir_len && a.compare(0, dir_len, name, 0, dir_len) == 0 && a.find('/', dir_len) == std::string::npos)
      bases.push_back(a.substr(dir_len));
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (const dirent* e = readdir(d)) {
    if (std::none_of(bases.begin(), bases.end(),
                     [&](const std::string& b) { return is_temp_of(e->d_name, b.c_str()); }))
      continue;
    const int fd = openat(dirfd(d), e->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      if (errno == ELOOP) unlinkat(dirfd(d), e->d_name, 0);  // a link was never one of ours
      continue;
    }
    struct stat st;
    // Its writer holds the lock while it lives; removed under our lock,
    // a writer that opened it just now sees it gone and makes another.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && try_lock(fd)) unlinkat(dirfd(d), e->d_name, 0);
    close(fd);
  }
  closedir(d);
}

int replace_with(const char* temp, const char* name, bool over_regular) {
  if (over_regular && ::renameat2(AT_FDCWD, temp, AT_FDCWD, name, RENAME_EXCHANGE) == 0) {
    ::unlink(temp);  // the old file now; a run that stops here leaves it
    return 0;
  }
  // Nothing to swap with, or a file system that cannot swap.
  return ::rename(temp, name) == 0 ? 0 : errno;
}

bool sync_directory_of(const std::string& name) {
  int fd;
  do {
    fd = ::open(directory_of(name).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  const bool ok = sync(fd);
  ::close(fd);
  return ok;
}

bool link_target(const std::string& path, std::string& target) {
  std::string at = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = at;
      return true;
    }
    char buf[4096];
    const ssize_t n = ::readlink(at.c_str(), buf, sizeof buf);
    if (n < 0) return false;
    if (static_cast<size_t>(n) == sizeof buf) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string link(buf, static_cast<size_t>(n));
    at = link[0] == '/' ? link : directory_of(at) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

int Beside::create(const std::string& final_name, const BesideOptions& options) {
  abandon();
  final_name_ = final_name;
  options_ = options;
  committed_ = false;
  struct stat old;
  const bool exists = ::stat(final_name.c_str(), &old) == 0;
  for (int tries = 0;; ++tries) {
    file_ = create_beside(final_name, temp_);
    if (!file_.is_open()) {
      const int err = errno;
      temp_.clear();
      return err;
    }
    // A clean-up that opened the file before the lock was taken has
    // removed it: another name then. Where the file system has no locks,
    // the clean-up cannot take one either and leaves the file alone.
    struct stat st;
    if (!lock(file_.fd()) || (::fstat(file_.fd(), &st) == 0 && st.st_nlink > 0)) break;
    file_.close();
    temp_.clear();
    if (tries == kCreateTries) return EEXIST;
  }
  if (options.keep_mode && exists) {
    ::fchmod(file_.fd(), old.st_mode & 07777);
  } else if (options.new_mode >= 0) {
    ::fchmod(file_.fd(), static_cast<mode_t>(options.new_mode));
  }
  // Kept where allowed; otherwise the new file becomes the user's.
  if (options.keep_owner && exists && ::fchown(file_.fd(), old.st_uid, old.st_gid) != 0) errno = 0;
  guard_ = guard_temp(temp_.c_str());
  return 0;
}

bool Beside::still_named() const { return file_.is_open() && same_file(file_.fd(), temp_.c_str()); }

int Beside::commit() {
  if (!file_.is_open() || committed_) return EBADF;
  const bool durable = options_.sync == Sync::kYes;
  int err = 0;
  if (durable && !sync(file_.fd())) err = errno;
  if (err == 0) {
    if (durable) {
      err = ::rename(temp_.c_str(), final_name_.c_str()) == 0 ? 0 : errno;
    } else {
      struct stat st;
      const bool regular = ::stat(final_name_.c_str(), &st) == 0 && S_ISREG(st.st_mode);
      err = replace_with(temp_.c_str(), final_name_.c_str(), regular);
    }
  }
  if (err != 0) {
    abandon();
    return err;
  }
  committed_ = true;
  unguard_temp(guard_);
  guard_ = -1;
  unlock(file_.fd());
  // The rename is done either way; this only makes it outlast a power loss.
  if (durable) sync_directory_of(final_name_);
  temp_.clear();
  return 0;
}

void Beside::abandon() {
  if (!temp_.empty() && !committed_ && still_named()) ::unlink(temp_.c_str());
  file_.close();
  unguard_temp(guard_);
  guard_ = -1;
  temp_.clear();
}

}  // namespace platform::files
