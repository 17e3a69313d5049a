// Building an index from the dictionary text into a file put in place
// whole.
#pragma once
#include <cstdint>
#include <string>

#include "addin/state/dictionary.h"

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

// Builds the index of fp_d into fp_x, which holds "MIRKA " and stands at
// offset 6; commits target when complete. Sets WordSize, ModSize.
// Ends the run on a headword of 240 bytes or more, a count of 500,000 or
// more (after committing the 10-byte header), or a write that fails.
void makeinx(Dictionary& dic, IndexTarget& target);

// Builds a fresh index for f_inx beside it and leaves fp_x open on it.
// On any failure the run ends and no index is left under f_inx
// (except the header-only index of a count that is too large).
void build_index(Dictionary& dic);

}  // namespace addin::dict
