// Block reads of index slots.
#include "addin/dict/slot_reader.h"

#include <unistd.h>

#include <cerrno>

#include "addin/dict/index_format.h"

namespace addin::dict {

bool SlotReader::get(uint32_t k, uint32_t& hash, uint32_t& offset) {
  if (k >= m_) return false;
  if (k < first_ || k >= first_ + count_) {
    uint32_t want = m_ - k;
    if (want > kBlockSlots) want = kBlockSlots;
    ssize_t got;
    do {
      got = pread(fd_, buf_.data(), size_t{want} * kSlotSize, static_cast<off_t>(slot_offset(k)));
    } while (got < 0 && errno == EINTR);
    first_ = k;
    count_ = got > 0 ? static_cast<uint32_t>(got / kSlotSize) : 0;
    if (count_ == 0) return false;
  }
  const unsigned char* slot = buf_.data() + size_t{k - first_} * kSlotSize;
  hash = get_be32(slot);
  offset = get_be32(slot + 4);
  return true;
}

}  // namespace addin::dict
