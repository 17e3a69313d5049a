// Runs on one dictionary take turns: the index checks with a build, and a
// registration's append with its slot, each hold the dictionary's lock.
// Without it a build that began before a record was appended could be put
// in place after the record's slot was filed, and the record would never
// be found. The lock goes with the dictionary's descriptor when it is
// closed.
#pragma once
#include "platform/files/files.h"

namespace addin::dict {

class DictionaryLock {
 public:
  // Waits for the lock on the open dictionary fd.
  explicit DictionaryLock(int fd) : fd_(fd) { platform::files::lock(fd_); }
  ~DictionaryLock() { platform::files::unlock(fd_); }
  DictionaryLock(const DictionaryLock&) = delete;
  DictionaryLock& operator=(const DictionaryLock&) = delete;

 private:
  int fd_;
};

}  // namespace addin::dict
