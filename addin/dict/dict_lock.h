// Runs on one dictionary take turns: the index checks with a build, and a
// registration's append with its slot, each hold the dictionary's lock.
// Without it a build that began before a record was appended could be put
// in place after the record's slot was filed, and the record would never
// be found. The lock goes with the dictionary stream when it is closed.
#pragma once
#include <sys/file.h>

#include <cerrno>
#include <cstdio>

namespace addin::dict {

class DictionaryLock {
 public:
  // Waits for the lock on the open dictionary fp_d.
  explicit DictionaryLock(std::FILE* fp_d) : fd_(fileno(fp_d)) {
    while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~DictionaryLock() { flock(fd_, LOCK_UN); }
  DictionaryLock(const DictionaryLock&) = delete;
  DictionaryLock& operator=(const DictionaryLock&) = delete;

 private:
  int fd_;
};

}  // namespace addin::dict
