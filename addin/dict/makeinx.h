// Building an index from the dictionary text, and filing one record into
// an index on disk.
#pragma once
#include <cstdint>
#include <string>

#include "addin/run.h"

namespace addin::dict {

// An index under construction: a file beside the final name, renamed
// over it once complete, so no run ever sees a half-built index.
struct IndexTarget {
  std::string temp;
  std::string final_name;
  bool committed = false;
  // Renames temp into place; false when the rename fails.
  bool commit();
};

// Builds the index of r.fp_d into r.fp_x, which holds "MIRKA " and stands
// at offset 6; commits target when complete. Sets r.WordSize, r.ModSize.
// Ends the run on a headword of 240 bytes or more, a count of 500,000 or
// more (after committing the 10-byte header), or a write that fails.
void makeinx(Run& r, IndexTarget& target);

// Builds a fresh index for r.f_inx beside it and leaves r.fp_x open on
// it. On any failure the run ends and no index is left under r.f_inx
// (except the header-only index of a count that is too large).
void build_index(Run& r);

// Files a record at dictionary offset `offset` under hs into the first
// free slot of the open index r.fp_x, in place. Ends the run with
// "Indexfile is too small !" when no slot is free, or when the index
// cannot be read or written.
void WriteInxf(Run& r, uint64_t offset, uint32_t hs);

}  // namespace addin::dict
