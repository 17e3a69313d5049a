// Files on disk through plain descriptors: open, positioned read and write,
// lock, times, size and kind. Nothing here buffers, so callers never mix a
// stdio buffer with descriptor I/O. Every call retries when a signal
// interrupts it and leaves errno set when it fails.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform::files {

enum class Kind { kRegular, kDirectory, kFifo, kDevice, kSocket, kOther };

// What fstat tells of an open file; enough to see whether a file is still
// the one seen before: same inode, length and times (ctime moves at every
// change, whoever makes it).
struct Status {
  Kind kind = Kind::kOther;
  uint64_t dev = 0, ino = 0;
  uint64_t size = 0;
  int64_t mtime_s = 0, mtime_ns = 0;
  int64_t ctime_s = 0, ctime_ns = 0;
};

// Owns one descriptor; closes it when destroyed.
class File {
 public:
  File() = default;
  explicit File(int fd) : fd_(fd) {}
  ~File() { close(); }
  File(File&& o) noexcept : fd_(o.release()) {}
  File& operator=(File&& o) noexcept {
    if (this != &o) {
      close();
      fd_ = o.release();
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  void close();

 private:
  int fd_ = -1;
};

enum class Access { kRead, kUpdate };

// Opens an existing file without following a FIFO's wait for a writer
// (O_NONBLOCK, cleared once open); st, when given, gets what fstat tells
// of it. Not open when it fails.
File open_existing(const char* name, Access access, Status* st = nullptr);

// Reads up to size bytes at offset; got is what was read (less only at the
// end of the file). False on a read error.
bool read_at(int fd, void* data, size_t size, uint64_t offset, size_t& got);
// Writes all size bytes at offset; false when any is not written.
bool write_at(int fd, const void* data, size_t size, uint64_t offset);
// Writes all size bytes from the file's start; 0, or the errno of the
// failure (ENOSPC where the file took no more).
int write_whole(int fd, const void* data, size_t size);

bool status(int fd, Status& st);
bool status_of(const char* name, Status& st);  // follows links
// The directory that holds name: "." for a name without one.
std::string directory_of(const std::string& name);

// Whether a and b are one file as it was: same inode, length and times.
bool same_state(const Status& a, const Status& b);
// Whether both lead to one file (the same name, a link, another path).
bool same_file(const Status& a, const Status& b);
bool same_file(const char* a, const char* b);
bool same_file(int fd, const char* name);
bool size_of(int fd, uint64_t& size);
bool sync(int fd);
bool truncate(int fd, uint64_t size);
// Sets the modification time (seconds since the epoch); now when now.
bool set_mtime(int fd, int64_t seconds);
bool touch_now(int fd);

// Whole-file advisory lock, waited for; released by unlock or by closing
// every descriptor of the open file.
bool lock(int fd);
// The same without waiting: false when another holds it (errno
// EWOULDBLOCK) or on an error.
bool try_lock(int fd);
void unlock(int fd);

}  // namespace platform::files
