// Runs on one dictionary take turns: the index checks with a build, and a
// registration's append with its slot, each hold the dictionary's lock.
// Without it a build that began before a record was appended could be put
// in place after the record's slot was filed, and the record would never
// be found. The lock goes with the dictionary's descriptor when it is
// closed. No run holds it while it waits for the user.
#pragma once
#include "platform/files/files.h"

namespace addin::dict {

// Takes the lock on the open dictionary fd; when another run holds it,
// says so on the message line (mode 1) and waits.
void lock_dictionary(int fd);

class DictionaryLock {
 public:
  explicit DictionaryLock(int fd) : fd_(fd) { lock_dictionary(fd_); }
  ~DictionaryLock() { platform::files::unlock(fd_); }
  DictionaryLock(const DictionaryLock&) = delete;
  DictionaryLock& operator=(const DictionaryLock&) = delete;

 private:
  int fd_;
};

}  // namespace addin::dict
