// Runs on one dictionary take turns: the index checks with a build, and a
// registration's append with its slot, each hold the dictionary's lock.
// Without it a build that began before a record was appended could be put
// in place after the record's slot was filed, and the record would never
// be found. The lock belongs to the dictionary's name, not to the file
// that has it now, so that lexmap, which replaces a dictionary by a
// rename, takes the same lock. No run holds it while it waits for the user.
#pragma once
#include "addin/state/dictionary.h"

namespace addin::dict {

// Opens the lock file of dic.f_dic (of the file its links lead to):
// beside the dictionary where its directory is the user's to write or
// where its owner made one, else in the cache directory. dic.lock stays closed when there is none to be had;
// the run then goes without (it can build nothing either).
void open_lock(Dictionary& dic);

// Takes dic's lock; when another run holds it, says so on the message line
// (mode 1) and waits.
void lock_dictionary(Dictionary& dic);
void unlock_dictionary(Dictionary& dic);

class DictionaryLock {
 public:
  explicit DictionaryLock(Dictionary& dic) : dic_(dic) { lock_dictionary(dic_); }
  ~DictionaryLock() { unlock_dictionary(dic_); }
  DictionaryLock(const DictionaryLock&) = delete;
  DictionaryLock& operator=(const DictionaryLock&) = delete;

 private:
  Dictionary& dic_;
};

}  // namespace addin::dict
