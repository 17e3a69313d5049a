/*
 * Derives a dictionary's lock file name and opens that file, refusing anything but a regular file;
 * the locking itself is left to the holder of the returned File.
 */
#include "platform/files/name_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace platform::files {

std::string lock_name_beside(const std::string& dictionary) {
  constexpr char kDic[] = ".dic";
  const size_t n = sizeof kDic - 1;
  std::string stem = dictionary;
  // "a.dic" becomes "a.lck", while "a.txt" keeps its ending and becomes "a.txt.lck".
  if (stem.size() >= n && stem.compare(stem.size() - n, n, kDic) == 0) stem.resize(stem.size() - n);
  return stem + ".lck";
}

File open_lock_file(const std::string& lock_name, bool create) {
  int fd;
  do {
    fd = ::open(lock_name.c_str(), (create ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  // The retry passes create as false, so it cannot recurse again.
  if (fd < 0 && create && (errno == EACCES || errno == EROFS))
    return open_lock_file(lock_name, false);  // another's lock file in a directory we cannot write
  File f(fd);
  Status st;
  // O_NONBLOCK lets a FIFO of this name open without stalling; it is then turned away here.
  if (f.is_open() && (!status(f.fd(), st) || st.kind != Kind::kRegular)) f.close();
  return f;
}

File open_lock_for_replacing(const std::string& dictionary) {
  constexpr char kDic[] = ".dic";
  Status st;
  if (!dictionary.ends_with(kDic) || !status_of(dictionary.c_str(), st) || st.kind != Kind::kRegular) return File();
  return open_lock_file(lock_name_beside(dictionary), true);
}

}  // namespace platform::files
