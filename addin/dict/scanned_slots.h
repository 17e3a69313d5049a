// What the probes of one run have already read of the open index, so that
// the next candidate of the run passes those slots without reading them
// again. The hash has at most 65,536 values, so a large table is one long
// cluster, and every miss would otherwise read it to its end once more.
//
// Kept: one stretch of taken slots (those from `from` on, in probe order,
// up to `to`, the free slot a probe ended at), and for each block of slots
// a probe has read, the set of hash fields seen in it, modulo 2^16. A
// probe inside the stretch passes a whole block whose set lacks its hash.
// Slots are never emptied or moved, so what was read stays true while the
// same index stays open; a registration only fills free slots, which lie
// outside every stretch.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace addin::dict {

constexpr uint32_t kBlockSlotsSeen = 16384;  // slots per block of hash sets

struct ScannedSlots {
  // The open index these facts belong to.
  const std::FILE* stream = nullptr;
  int dic = 0;
  uint32_t m = 0;
  uint64_t dev = 0, ino = 0, size = 0;
  int64_t mtime_s = 0, mtime_ns = 0, ctime_s = 0, ctime_ns = 0;

  bool have_stretch = false;
  uint32_t from = 0, to = 0;

  std::vector<uint16_t> set_of_block;                // index into sets, kNoSet if none
  std::vector<std::array<uint64_t, 1024>> sets;      // 65,536 bits each
  std::vector<unsigned char> block;                  // the slot reader's buffer
};

// Where a probe goes next from slot n (n < end) for the hash hs: either up
// to `end`, past slots known to be taken and to hold no hs (`known`), or
// reading them, recording their hash fields into `record` (null when the
// slots are known already).
struct Segment {
  uint32_t end;
  bool known;
  uint64_t* record;
};

// Keeps s when it describes the index fp of dictionary dic with m slots as
// it is now, and forgets everything otherwise.
void follow_index(ScannedSlots& s, std::FILE* fp, int dic, uint32_t m);

// The next segment of the probe for hs at slot n; end bounds it.
Segment next_segment(ScannedSlots& s, uint32_t n, uint32_t end, uint32_t hs);

// A probe for hs passed every slot from hs on and ended at the free slot
// free_slot: remembers that stretch when it is the longest known.
void remember_stretch(ScannedSlots& s, uint32_t hs, uint32_t free_slot);

// The bit of a hash field in a block's set, from its 4 stored bytes.
inline uint32_t seen_code(const unsigned char* field) { return field[2] | uint32_t{field[3]} << 8; }

}  // namespace addin::dict
