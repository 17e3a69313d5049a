// Descriptor I/O with retries on EINTR.
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform::files {

namespace {

Kind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return Kind::kRegular;
  if (S_ISDIR(mode)) return Kind::kDirectory;
  if (S_ISFIFO(mode)) return Kind::kFifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return Kind::kDevice;
  if (S_ISSOCK(mode)) return Kind::kSocket;
  return Kind::kOther;
}

void fill(const struct stat& s, Status& st) {
  st.kind = kind_of(s.st_mode);
  st.dev = static_cast<uint64_t>(s.st_dev);
  st.ino = static_cast<uint64_t>(s.st_ino);
  st.size = static_cast<uint64_t>(s.st_size);
  st.mtime_s = s.st_mtim.tv_sec;
  st.mtime_ns = s.st_mtim.tv_nsec;
  st.ctime_s = s.st_ctim.tv_sec;
  st.ctime_ns = s.st_ctim.tv_nsec;
}

}  // namespace

// Resetting fd_ makes a second close harmless, as when the destructor follows an explicit one. The
// call is not retried on EINTR, because Linux has freed the number by then and another open may
// already have it.
void File::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

File open_existing(const char* name, Access access, Status* st) {
  const int flags = (access == Access::kRead ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_CLOEXEC;
  int fd;
  do {
    fd = ::open(name, flags);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return File();
  // No other status flag was set: clearing them all clears O_NONBLOCK.
  fcntl(fd, F_SETFL, 0);
  File f(fd);
  // On failure f closes the descriptor as it goes out of scope, so the caller never gets an open
  // file with an unfilled st.
  if (st && !status(fd, *st)) return File();
  return f;
}

// pread may return fewer bytes than asked, so it is repeated until size is reached or it returns 0
// at the end. With size 10 at offset 4 of a 9-byte file, it reads 5, then 0: true, with got 5.
// After an error got still counts the bytes read before it.
bool read_at(int fd, void* data, size_t size, uint64_t offset, size_t& got) {
  got = 0;
  auto* p = static_cast<unsigned char*>(data);
  while (got < size) {
    const ssize_t n = ::pread(fd, p + got, size - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool write_at(int fd, const void* data, size_t size, uint64_t offset) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = ENOSPC;  // no byte taken: no room
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Nothing is truncated: when the file was longer than size, its old tail remains.
int write_whole(int fd, const void* data, size_t size) { return write_at(fd, data, size, 0) ? 0 : errno; }

bool status(int fd, Status& st) {
  struct stat s;
  if (::fstat(fd, &s) != 0) return false;
  fill(s, st);
  return true;
}

bool status_of(const char* name, Status& st) {
  struct stat s;
  if (::stat(name, &s) != 0) return false;
  fill(s, st);
  return true;
}

// The last slash decides: "a/b" gives "a", "b" gives ".", and "/b" gives "/", since cutting at
// position 0 would leave an empty name.
std::string directory_of(const std::string& name) {
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

bool same_state(const Status& a, const Status& b) {
  return same_file(a, b) && a.size == b.size && a.mtime_s == b.mtime_s && a.mtime_ns == b.mtime_ns &&
         a.ctime_s == b.ctime_s && a.ctime_ns == b.ctime_ns;
}

// Inode numbers are unique only within one device, so both must match.
bool same_file(const Status& a, const Status& b) { return a.dev == b.dev && a.ino == b.ino; }

// False also when either name cannot be looked up, so it does not prove that two files differ.
bool same_file(const char* a, const char* b) {
  Status sa, sb;
  return status_of(a, sa) && status_of(b, sb) && same_file(sa, sb);
}

// Beside relies on this before it unlinks its temporary name, so that a file put there by someone
// else is left alone.
bool same_file(int fd, const char* name) {
  Status sa, sb;
  return status(fd, sa) && status_of(name, sb) && same_file(sa, sb);
}

bool size_of(int fd, uint64_t& size) {
  Status st;
  if (!status(fd, st)) return false;
  size = st.size;
  return true;
}

bool sync(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool truncate(int fd, uint64_t size) {
  int rc;
  do {
    rc = ::ftruncate(fd, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool set_mtime(int fd, int64_t seconds) {
  // The first entry is the access time, left as it is; the second is the modification time.
  const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(seconds), 0}};
  return ::futimens(fd, times) == 0;
}

bool touch_now(int fd) { return ::futimens(fd, nullptr) == 0; }

bool lock(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

// EWOULDBLOCK ends the loop at once; only EINTR repeats it.
bool try_lock(int fd) {
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void unlock(int fd) { ::flock(fd, LOCK_UN); }

}  // namespace platform::files
