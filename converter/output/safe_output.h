// A destination file written under a temporary name beside it and renamed
// over it only once every byte is written and synced, so a failure, a full
// disk, a kill or a power loss at any point leaves the old destination as
// it was. Used by every command of lexmap that writes a file.
#pragma once
#include <cstdio>
#include <string>

#include "platform/files/beside.h"

namespace converter {

struct SafeOutput {
  std::FILE* fp = nullptr;  // write here; unbuffered, the caller gathers
  std::string destination;  // the name renamed over (a symbolic link's target)
  std::string temp;         // the temporary name; empty when writing in place
  platform::files::Beside file;
  SafeOutput() = default;
  ~SafeOutput();  // abandons what was not committed
  SafeOutput(const SafeOutput&) = delete;
  SafeOutput& operator=(const SafeOutput&) = delete;
};

// Creates the temporary file in the destination's directory, with the
// permissions of the file it will replace (or those of a new file), after
// removing the temporary files that killed runs left for the same
// destination. A destination that exists and is not a regular file (a
// device such as /dev/null, a FIFO) is written in place, as it cannot be
// replaced. Until commit or abandon, SIGINT, SIGTERM and SIGHUP remove the
// temporary file before they end the program. Returns 0, or the errno of
// the failure, with nothing left behind.
int open_safe_output(SafeOutput& o, const char* destination);

// Starts the bytes written so far on their way to the disk without waiting
// for them, so that the sync of the commit finds little left to do.
void start_writeback(const SafeOutput& o);

// Syncs and closes the file and renames it over the destination. Returns 0,
// or the errno of the first failure; then the temporary file is removed and
// the destination is untouched.
int commit_safe_output(SafeOutput& o);

// Closes and removes the temporary file; the destination stays as it was.
void abandon_safe_output(SafeOutput& o);

}  // namespace converter
