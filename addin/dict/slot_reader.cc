// Block reads of index slots.
#include "addin/dict/slot_reader.h"

#include <cstring>

#include "addin/dict/index_format.h"
#include "addin/dict/slot_skip.h"
#include "platform/files/files.h"

namespace addin::dict {

// Nothing is read yet: count_ starts at 0, so bytes an earlier reader left in a shared buffer
// never pass for slots of this index.
SlotReader::SlotReader(int fd, uint32_t m, std::unique_ptr<unsigned char[]>& buffer) : fd_(fd), m_(m), buf_(buffer) {
  // Not zero-filled: a small table fills a few pages of it, and the rest
  // is never touched.
  if (!buf_) buf_.reset(new unsigned char[size_t{kBlockSlots} * kSlotSize]);
}

bool SlotReader::load(uint32_t k, uint32_t limit) {
  if (k >= m_) return false;
  if (k >= first_ && k < first_ + count_) return true;
  // A limit past the table, or not beyond k, falls back to m_, so at least one slot is asked for.
  if (limit > m_ || limit <= k) limit = m_;
  uint32_t want = limit - k;
  if (want > kBlockSlots) want = kBlockSlots;
  size_t got = 0;
  if (!platform::files::read_at(fd_, buf_.get(), size_t{want} * kSlotSize, slot_offset(k), got)) got = 0;
  first_ = k;
  // A short read keeps whole slots only: 20 bytes make 2 slots of 8, and the odd 4 are dropped.
  count_ = static_cast<uint32_t>(got / kSlotSize);
  return count_ > 0;
}

bool SlotReader::get(uint32_t k, uint32_t& hash, uint32_t& offset) {
  if (!load(k, m_)) return false;
  const unsigned char* slot = buf_.get() + size_t{k - first_} * kSlotSize;
  hash = get_be32(slot);
  offset = get_be32(slot + 4);
  return true;
}

namespace {

// The bit comes from the hash's low 16 bits, low byte on top: 0x00012345 gives code 0x4523, word
// 276, bit 35. Hashes sharing those bits share it, so only a clear bit proves absence.
inline void mark(uint64_t* seen, const unsigned char* field) {
  const uint32_t code = seen_code(field);
  seen[code >> 6] |= uint64_t{1} << (code & 63);
}

}  // namespace

bool SlotReader::scan(uint32_t k, uint32_t end, uint32_t hs, uint32_t& found, uint64_t* seen) {
  // Compare the stored bytes as they lie: the big-endian form of hs.
  unsigned char be[4];
  put_be32(be, hs);
  uint32_t want;
  std::memcpy(&want, be, 4);
  while (k < end) {
    if (!load(k, end)) return false;
    const unsigned char* p = buf_.get() + size_t{k - first_} * kSlotSize;
    uint32_t stop = first_ + count_;
    if (stop > end) stop = end;
    if (seen) {
      for (; k < stop; ++k, p += kSlotSize) {
        uint32_t h, o;
        std::memcpy(&h, p, 4);
        std::memcpy(&o, p + 4, 4);
        // Tested before mark, so a free slot leaves no bit for hash 0.
        if ((h | o) == 0) break;
        mark(seen, p);
        if (h == want) break;
      }
    } else {
      for (; k < stop; ++k, p += kSlotSize) {
        uint32_t h, o;
        std::memcpy(&h, p, 4);
        std::memcpy(&o, p + 4, 4);
        if (h == want || (h | o) == 0) break;
      }
    }
    // Stopping short of stop means a match or a free slot; otherwise the next load continues at k.
    if (k < stop) {
      found = k;
      return true;
    }
  }
  found = end;
  return true;
}

}  // namespace addin::dict
