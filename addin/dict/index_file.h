// The index file, read and written only here: its header, its slots, a
// build written under a temporary name and put in place whole, and the
// mark that tells the next run to rebuild it. The layout is described in
// index_format.h; this file is the only one that touches the bytes on disk.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "addin/state/limits.h"
#include "platform/files/beside.h"
#include "platform/files/files.h"

namespace addin::dict {

// Record offsets above this are not stored exactly: the builder and a
// registration say "Size of Dictionary is too big !" and go on.
constexpr uint64_t kMaxRecordOffset = 0x7FFFFFFF;
inline bool offset_too_big(uint64_t offset) { return offset > kMaxRecordOffset; }

// The first bytes of an index: the magic, then the count.
struct IndexHeader {
  bool magic = false;      // "MIRKA" is there
  bool has_count = false;  // so are the four count bytes
  uint32_t count = 0;
};
// False on a read error.
bool read_index_header(int fd, IndexHeader& h);

// The 16 header bytes of an index built from count records.
void put_index_header(unsigned char* p, uint32_t count);

// True when count records need another table than count - 1: the index
// is then left for the next start's rebuild.
bool table_changes_at(uint32_t count);

bool read_slot(int fd, uint32_t k, uint32_t& hash, uint32_t& offset);
bool write_slot(int fd, uint32_t k, uint32_t hash, uint32_t offset);

enum class FreeSlot { kFound, kFull, kUnreadable };
// The first free slot of hs's probe sequence in the index fd of m slots.
FreeSlot find_free_slot(int fd, uint32_t m, uint32_t hs, uint32_t& k);

// Makes the index look older than any dictionary, so that a run that
// stops before marking it current again leaves it to be rebuilt.
bool mark_outdated(int fd);
// Current again: the index's time is now.
bool mark_current(int fd);

// An index (or its companion) being written: a file beside the final
// name, synced before it is renamed into place, removed when the target
// goes without commit(), and on SIGINT, SIGTERM and SIGHUP.
class IndexTarget {
 public:
  explicit IndexTarget(std::string final_name) : final_name_(std::move(final_name)) {}
  IndexTarget(const IndexTarget&) = delete;
  IndexTarget& operator=(const IndexTarget&) = delete;

  // Creates the temporary file; false when it cannot.
  bool create();
  // Creates it again when another run has cleared it away; false when it
  // cannot.
  bool recreate_if_removed();
  int fd() const { return file_.fd(); }
  bool write(const void* data, size_t size, uint64_t at) const;
  // Syncs the file and renames it into place; false when either fails.
  bool commit();
  bool committed() const { return file_.committed(); }
  // The open file, once committed: the index under its final name.
  platform::files::File take_file() { return file_.take_file(); }
  const std::string& final_name() const { return final_name_; }

 private:
  std::string final_name_;
  platform::files::Beside file_;
};

// Removes temporary files that a build of index_name, of its stamp, or of
// the file beside_name in the same directory, left when its run was
// killed, in one pass over the directory; a build still running keeps its
// own.
void remove_stale_temps(const char* index_name, const char* beside_name);

}  // namespace addin::dict
