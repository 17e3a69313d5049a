// Filing one record into an index on disk, as registration does.
#pragma once
#include <cstdint>

#include "addin/state/dictionary.h"

namespace addin::dict {

enum class Filed { kInSlot, kTableFull, kNotWritten };
// Files a record at dictionary offset `offset` under hs into the first
// free slot of the open index fp_x, in place; k is that slot. kTableFull
// when no slot is free (the caller ends the run with "Indexfile is too
// small !"), kNotWritten when slot k could not be written (it may hold
// part of it). Ends the run when the index cannot be read.
Filed WriteInxf(Dictionary& dic, uint64_t offset, uint32_t hs, uint32_t& k);

}  // namespace addin::dict
