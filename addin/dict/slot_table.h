// The whole index file held in memory while it is built, with a
// next-free-slot structure so that each insertion costs amortised O(1)
// however long the probe clusters get. The bytes come out exactly as
// inserting slot by slot along the probe would make them.
#pragma once
#include <cstdint>
#include <vector>

namespace addin::dict {

class SlotTable {
 public:
  // An empty table of m slots under a header with the word count.
  SlotTable(uint32_t m, uint32_t word_count);
  // Files (hs, offset) into the first free slot of hs's probe sequence;
  // false when the table has no free slot.
  bool insert(uint32_t hs, uint32_t offset, uint32_t* slot_out = nullptr);
  // The free slot a probe from slot h ends at, wrapping; kNoFree when the
  // table is full.
  uint32_t first_free(uint32_t h);
  static constexpr uint32_t kNoFree = 0xFFFFFFFF;
  // Gives the file bytes back once they are written.
  void release_bytes() { std::vector<unsigned char>().swap(file_); }
  // The file bytes: header, slots, trailer.
  const std::vector<unsigned char>& bytes() const { return file_; }

 private:
  uint32_t find(uint32_t k);  // first free slot at or after k; m_ if none
  uint32_t m_;
  std::vector<unsigned char> file_;
  std::vector<uint32_t> next_;  // union-find over slots; next_[m_] is the end
};

}  // namespace addin::dict
