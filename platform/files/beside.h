// A file written beside its final name and renamed over it only once it is
// whole, so that a failure, a full disk or a kill at any point leaves the
// old file. Every program's writer of such a file goes through here: one
// temporary name (name + ".tmp-" + six characters), one clean-up that
// knows it, and one choice of whether the file must survive a power loss.
//
// The writer holds a lock on its temporary file until it is in place, so
// the clean-up tells a file of a killed run from one still being written,
// whichever program made it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/files.h"

namespace platform::files {

constexpr char kTempInfix[] = ".tmp-";
constexpr size_t kTempRandom = 6;

// Creates name + ".tmp-" + six random characters beside name for writing,
// with the mode a new file would get (0666 less the umask); temp gets its
// name.
File create_beside(const std::string& name, std::string& temp);
// Whether file (a name without directory) is a temporary file that
// create_beside made for base.
bool is_temp_of(const char* file, const char* base);

// Removes the temporary files that killed runs left beside name, and
// beside each of also that is in the same directory, in one pass over the
// directory. A file that a live run holds is left alone.
void remove_stale_temps(const std::string& name, const std::vector<std::string>& also = {});

// Puts the file temp in place of name, in one step, as rename does; 0, or
// the errno of the failure. For a channel that is read back at once, not
// a store: over a regular file (the caller has looked) it swaps the two
// and removes the old one, since a rename over a file makes ext4 write
// the new one out then and there (its guard for programs that never
// sync), a disk write that costs more than the whole run.
int replace_with(const char* temp, const char* name, bool over_regular);

// Syncs the directory that holds name, so that a rename in it lasts.
bool sync_directory_of(const std::string& name);

// The file a chain of symbolic links ends at: path itself when it is none,
// the name a dangling link leads to. False with errno set (ELOOP, ...).
bool link_target(const std::string& path, std::string& target);

// kYes: the file's bytes reach the disk before its name does, and the
// rename after. kNo: a channel read back at once.
enum class Sync { kNo, kYes };

struct BesideOptions {
  Sync sync = Sync::kYes;
  bool keep_mode = false;   // the permissions of the file replaced
  bool keep_owner = false;  // and its owner and group, where allowed
  int new_mode = -1;        // of a new file; -1: 0666 less the umask
};

// The file being written. Abandoned (removed) unless committed; removed
// too on SIGINT, SIGTERM and SIGHUP.
class Beside {
 public:
  Beside() = default;
  ~Beside() { abandon(); }
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;

  // Creates the temporary file beside final_name; 0, or the errno.
  int create(const std::string& final_name, const BesideOptions& options = {});
  int fd() const { return file_.fd(); }
  const std::string& temp() const { return temp_; }
  const std::string& final_name() const { return final_name_; }
  // Whether the temporary file is still there under its name.
  bool still_named() const;
  // Puts the file in place (synced first when asked); 0, or the errno of
  // the failure, after which the temporary file is gone.
  int commit();
  bool committed() const { return committed_; }
  // The open file, once committed: the file under its final name.
  File take_file() { return std::move(file_); }
  void abandon();

 private:
  std::string final_name_;
  std::string temp_;
  BesideOptions options_;
  File file_;
  int guard_ = -1;
  bool committed_ = false;
};

}  // namespace platform::files
