// The lock of a dictionary's name: a file beside it (NAME.lck for
// NAME.dic) that every program locks while it checks, builds or replaces
// what the name stands for. A lock on the dictionary's own descriptor
// would split as soon as a new file is renamed over the name: each run
// would hold the lock of the file it happened to open. The lock file is
// never removed, since a run may be waiting on it.
#pragma once
#include <string>

#include "platform/files/files.h"

namespace platform::files {

// NAME.lck beside NAME.dic (any other name: NAME.lck beside NAME).
std::string lock_name_beside(const std::string& dictionary);

// Opens the lock file lock_name, creating it when create; not open when
// it cannot. The lock needs no write access, so one that another user
// made serves too.
File open_lock_file(const std::string& lock_name, bool create);

// The lock file of a dictionary that is about to be replaced under its
// name: open when dictionary is a NAME.dic that exists, closed otherwise
// (no run can be reading what is not there yet).
File open_lock_for_replacing(const std::string& dictionary);

// Holds the lock of an open lock file (none when it is not open) for its
// lifetime; on_wait is called once before waiting for another holder.
class NameLock {
 public:
  template <typename OnWait>
  NameLock(const File& lock_file, OnWait on_wait) : fd_(lock_file.fd()) {
    if (fd_ < 0 || try_lock(fd_)) return;
    on_wait();
    lock(fd_);
  }
  ~NameLock() {
    if (fd_ >= 0) unlock(fd_);
  }
  NameLock(const NameLock&) = delete;
  NameLock& operator=(const NameLock&) = delete;

 private:
  int fd_;
};

}  // namespace platform::files
