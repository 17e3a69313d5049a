// Reading index slots in large blocks along a probe, so a long probe
// costs a few reads instead of one seek and read per slot, and memory
// stays at one block whatever the table size.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace addin::dict {

class SlotReader {
 public:
  // fd: the open index; m: its number of slots.
  SlotReader(int fd, uint32_t m) : SlotReader(fd, m, own_) {}
  // The same, reading into buffer, which may outlive the reader (made
  // when empty; never cleared, since only what a read filled is looked at).
  SlotReader(int fd, uint32_t m, std::unique_ptr<unsigned char[]>& buffer);
  SlotReader(const SlotReader&) = delete;
  SlotReader& operator=(const SlotReader&) = delete;
  // The two fields of slot k; false when the file does not hold them.
  bool get(uint32_t k, uint32_t& hash, uint32_t& offset);
  // The first slot in [k, end) whose hash field is hs or that is free;
  // end when there is none. Reads no slot at or past end. With seen, the
  // hash field of every taken slot looked at sets its bit there (see
  // seen_code). False when the file does not hold a slot the scan needed.
  bool scan(uint32_t k, uint32_t end, uint32_t hs, uint32_t& found, uint64_t* seen = nullptr);

 private:
  static constexpr uint32_t kBlockSlots = 16384;  // 128 KiB a read
  bool load(uint32_t k, uint32_t limit);          // makes slot k resident, reading below limit
  int fd_;
  uint32_t m_;
  uint32_t first_ = 0, count_ = 0;  // slots held in the buffer
  std::unique_ptr<unsigned char[]> own_;
  std::unique_ptr<unsigned char[]>& buf_;
};

}  // namespace addin::dict
