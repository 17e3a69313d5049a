// Passing slots that this run's probes have read already (the facts kept
// are described with ScannedSlots).
#pragma once
#include <cstdint>
#include <cstdio>

#include "addin/state/scanned_slots.h"

namespace addin::dict {

using addin::kBlockSlotsSeen;
using addin::ScannedSlots;

// Where a probe goes next from slot n (n < end) for the hash hs: either up
// to `end`, past slots known to be taken and to hold no hs (`known`), or
// reading them, recording their hash fields into `record` (null when the
// slots are known already).
struct Segment {
  uint32_t end;
  bool known;
  uint64_t* record;
};

// Keeps s when it describes the index fd of dictionary dic with m slots as
// it is now, and forgets everything otherwise.
void follow_index(ScannedSlots& s, int fd, int dic, uint32_t m);

// The next segment of the probe for hs at slot n; end bounds it.
Segment next_segment(ScannedSlots& s, uint32_t n, uint32_t end, uint32_t hs);

// A probe for hs passed every slot from hs on and ended at the free slot
// free_slot: remembers that stretch when it is the longest known.
void remember_stretch(ScannedSlots& s, uint32_t hs, uint32_t free_slot);

// The bit of a hash field in a block's set, from its 4 stored bytes.
inline uint32_t seen_code(const unsigned char* field) { return field[2] | uint32_t{field[3]} << 8; }

}  // namespace addin::dict
