// Reading index slots in large blocks along a probe, so a long probe
// costs a few reads instead of one seek and read per slot, and memory
// stays at one block whatever the table size.
#pragma once
#include <array>
#include <cstdint>

namespace addin::dict {

class SlotReader {
 public:
  // fd: the open index; m: its number of slots.
  SlotReader(int fd, uint32_t m) : fd_(fd), m_(m) {}
  // The two fields of slot k; false when the file does not hold them.
  bool get(uint32_t k, uint32_t& hash, uint32_t& offset);

 private:
  static constexpr uint32_t kBlockSlots = 8192;  // 64 KiB a read
  int fd_;
  uint32_t m_;
  uint32_t first_ = 0, count_ = 0;  // slots held in buf_
  std::array<unsigned char, kBlockSlots * 8> buf_;
};

}  // namespace addin::dict
