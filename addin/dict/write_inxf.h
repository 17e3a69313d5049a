// Filing one record into an index on disk, as registration does.
#pragma once
#include <cstdint>

#include "addin/state/dictionary.h"

namespace addin::dict {

// Files a record at dictionary offset `offset` under hs into the first
// free slot of the open index fp_x, in place; returns that slot. Ends the
// run with "Indexfile is too small !" when no slot is free, or when the
// index cannot be read or written.
uint32_t WriteInxf(Dictionary& dic, uint64_t offset, uint32_t hs);

}  // namespace addin::dict
