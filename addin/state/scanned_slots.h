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
#include <memory>
#include <vector>

#include "platform/files/files.h"

namespace addin {

constexpr uint32_t kBlockSlotsSeen = 16384;  // slots per block of hash sets

struct ScannedSlots {
  // The open index these facts belong to.
  int fd = -1;
  int dic = 0;
  uint32_t m = 0;
  platform::files::Status st;

  bool have_stretch = false;
  uint32_t from = 0, to = 0;

  std::vector<uint16_t> set_of_block;            // index into sets, kNoSet if none
  std::vector<std::array<uint64_t, 1024>> sets;  // 65,536 bits each
  std::unique_ptr<unsigned char[]> block;        // the slot reader's buffer
};

}  // namespace addin
