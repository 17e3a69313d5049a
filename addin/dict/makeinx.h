// Building an index from the dictionary text into a file put in place
// whole.
#pragma once
#include <cstdint>

#include "addin/dict/index_file.h"
#include "addin/state/dictionary.h"

namespace addin::dict {

// Builds the index of fp_d into target, commits it when complete and
// leaves fp_x open on it; writes its companion beside it when it can.
// Sets WordSize, ModSize. Ends the run on a headword of 240 bytes or more,
// a count of 500,000 or more (after committing the 10-byte header), a
// write that fails, or too little memory for the table.
void makeinx(Dictionary& dic, IndexTarget& target);

// Builds a fresh index for f_inx beside it and leaves fp_x open on it.
// On any failure the run ends and no index is left under f_inx
// (except the header-only index of a count that is too large).
void build_index(Dictionary& dic);

}  // namespace addin::dict
