// Building an index from the dictionary text into a file put in place
// whole.
#pragma once
#include <cstdint>

#include "addin/dict/index_file.h"
#include "addin/state/dictionary.h"

namespace addin::dict {

// Builds the index of fp_d into target, commits it when complete and
// leaves fp_x open on it; writes its stamp and companion beside it. False,
// with nothing committed, when the dictionary's name was given to another
// file, or the file was changed, while the build read it.
// Sets WordSize, ModSize. Ends the run on a headword of 240 bytes or more,
// a count of 500,000 or more (after committing the 10-byte header), a
// write that fails, or too little memory for the table.
bool makeinx(Dictionary& dic, IndexTarget& target);

// Builds a fresh index for f_inx beside it and leaves fp_x open on it; on
// false as makeinx. On any failure the run ends and the outdated index
// that was open is not left under f_inx (a header-only index of a count
// that is too large is).
bool build_index(Dictionary& dic);

}  // namespace addin::dict
