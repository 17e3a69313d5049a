// The in-memory index table of a build.
#include "addin/dict/slot_table.h"

#include <cstring>

#include "addin/dict/index_file.h"
#include "addin/dict/index_format.h"

namespace addin::dict {

SlotTable::SlotTable(uint32_t m, uint32_t word_count)
    : m_(m), file_(index_file_size(m), 0), next_(static_cast<size_t>(m) + 1) {
  put_index_header(file_.data(), word_count);
  file_.back() = kTrailer;
  for (uint32_t k = 0; k <= m; ++k) next_[k] = k;
}

uint32_t SlotTable::find(uint32_t k) {
  uint32_t root = k;
  while (next_[root] != root) root = next_[root];
  while (next_[k] != root) {  // path compression
    const uint32_t up = next_[k];
    next_[k] = root;
    k = up;
  }
  return root;
}

uint32_t SlotTable::first_free(uint32_t h) {
  uint32_t k = find(h);
  if (k == m_) k = find(0);  // wrapped past the last slot
  return k == m_ ? kNoFree : k;
}

bool SlotTable::insert(uint32_t hs, uint32_t offset, uint32_t* slot_out) {
  const uint32_t k = first_free(hs);
  if (k == kNoFree) return false;
  if (slot_out) *slot_out = k;
  unsigned char* slot = file_.data() + slot_offset(k);
  put_be32(slot, hs);
  put_be32(slot + 4, offset);
  // A hash-0 headword on the first line leaves both fields 0: the slot
  // stays free, and the lookup finds that line by its own rule.
  if (hs != 0 || offset != 0) next_[k] = k + 1;
  return true;
}

}  // namespace addin::dict
