// The companion of an index: a cache beside it (NAME.ixc for NAME.idx)
// that answers a probe with two small reads instead of a scan of the
// table. The hash has at most 65,536 values, so a large table is one long
// cluster, and a probe for a late word or a miss reads megabytes of it.
// The companion holds, per hash sum, the slots of that hash in probe
// order, a print of each slot's headword, and where the probe ends. The
// user may delete it at any time; it is made again with the next build or
// by the next run that finds it missing or unusable.
//
// Layout (numbers unsigned, big-endian):
//
//   offset         size     field
//   0              8        magic "MIRKAIXC"
//   8              4        layout version, 2
//   12             4        M, the index's number of slots
//   16             4        the index's count
//   20             4        E, the number of entries
//   24             56       the index as it was when this was written:
//                           device, inode, size, mtime s, mtime ns,
//                           ctime s, ctime ns (8 bytes each)
//   80             56       the dictionary, the same
//   136            4        zero
//   140            4        check sum of bytes 0 to 139
//   144 + 24p      24       probe p (p = 0 .. P-1) from slot h: first
//                           entry, number of entries, how many of them lie
//                           at slots from h on (the rest follow the wrap to
//                           slot 0), the free slot the probe ends at
//                           (FFFFFFFFh: none, the table is full), the check
//                           sum of its entries' bytes, and the check sum of
//                           the probe's first 20 bytes. With M <= 65536,
//                           P = M and p = h; with a larger table P = 65536
//                           and p is the hash sum that names h (the sum
//                           has 65,536 values)
//   144 + 24P + 8i 8        entry i: the slot's offset field, its top bit
//                           set when the line must be read whatever the
//                           print; then the print of the line's headword
//
// A check sum is FNV-1a over 32-bit words. A run checks the header when
// it opens the companion and a probe with its entries when it reads them,
// so every byte a lookup uses is checked, at the cost of the bytes it
// reads anyway; a damaged companion is made anew from the index.
//
// The entries of one hash lie together, in probe order. A registration
// writes its hash's entries anew at the end and points the probe there,
// so a reader that opened the file before still reads a whole list.
//
// A companion is used only while the index and the dictionary are exactly
// as it describes them (inode, size, times; ctime moves at every change,
// whoever makes it). Anything else, or a file of the wrong length, and the
// run probes the index as it would without one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "addin/state/dictionary.h"
#include "platform/files/files.h"

namespace addin::dict {

constexpr uint32_t kNoFreeSlot = 0xFFFFFFFF;
constexpr uint32_t kReadAlways = 0x80000000;  // flag in an entry's offset field

// The companion's name for an index name: ".idx" replaced by ".ixc".
std::string companion_path(const char* index_name);

// The print of a headword's bytes.
uint32_t headword_print(const char* p, size_t n);

// One taken slot that a probe from its hash passes, for a build.
struct CompanionSlot {
  uint32_t hash = 0;  // the slot's hash field, < M
  uint32_t slot = 0;
  uint32_t offset = 0;  // offset field, with kReadAlways when no print holds
  uint32_t print = 0;
};

// What a probe for one hash meets.
struct ProbePlan {
  uint32_t first = 0, count = 0, before = 0, free = kNoFreeSlot;
};

// Writes the companion of the open index fp_x of dic, which must hold
// the whole current index, from the slots a probe passes, those of each
// hash in probe order; free_of(h) is the free slot a probe from slot h
// ends at. False when it cannot be written; nothing is left then.
bool write_companion(Dictionary& dic, const std::vector<CompanionSlot>& slots,
                     const std::function<uint32_t(uint32_t)>& free_of);

// Whether an index of m slots gets a companion: the smallest table (32 KB)
// is read whole by one block read, which costs less than the companion.
bool wants_companion(uint32_t m);

// Builds the companion from the index and the dictionary on disk: reads
// them whole. Only under the dictionary's lock. Nothing when it cannot.
void rebuild_companion(Dictionary& dic);

// Opens the companion of dic's index when it describes the index and the
// dictionary as they are; dic.companion stays closed otherwise.
void open_companion(Dictionary& dic);
// The same when the index and the dictionary are known to be idx and d.
void open_companion(Dictionary& dic, const platform::files::Status& idx, const platform::files::Status& d);

// True while the open companion still describes the index and the
// dictionary, the dictionary being d now (another program may change them
// while the run has them open); closes it otherwise.
bool companion_current(Dictionary& dic, const platform::files::Status& d);

// The probe of hash sum `sum` (slot hs) from the open companion, and its
// entries into dic.plan_entries: read; unreadable or making no sense (the
// index is then probed without it); or damaged, its check sums wrong.
enum class PlanRead { kRead, kUnreadable, kDamaged };
PlanRead read_plan(Dictionary& dic, uint16_t sum, uint32_t hs, ProbePlan& plan);

// After a damaged probe: under the dictionary's lock, the companion as it
// is now, or else made anew from the index; true with the probe read.
bool repair_companion(Dictionary& dic, uint16_t sum, uint32_t hs, ProbePlan& plan);

// After a registration filed offset under hs into slot k of the index and
// marked it current: files the entry into the companion, under the same
// lock. dic.companion must have been opened under that lock before the
// registration's first write. Leaves the companion unusable (for the next
// run to rebuild) when it cannot.
void companion_add(Dictionary& dic, uint32_t hs, uint32_t k, uint64_t offset);

}  // namespace addin::dict
