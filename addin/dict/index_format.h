// The index file: a hash table with open addressing, kept on disk.
//
// Layout (all numbers unsigned 32-bit, big-endian), M = ModSize:
//
//   offset      size  field
//   0           6     magic "MIRKA " (five letters, one blank)
//   6           4     word count as the builder made it; M = CalcMsize(count)
//   10          6     zero bytes
//   16 + 8k     8     slot k (k = 0 .. M-1): hash field, then offset field
//   16 + 8M     1     trailer 0x20
//
// The file is 17 + 8M bytes. A slot is free when both its fields are 0;
// a hash field of 0 with a non-zero offset holds a headword whose hash is 0.
// The offset field names the first byte of the record's line in the
// dictionary. A headword with hash h takes the first free slot of
// h, h+1, ..., M-1, 0, ..., h-1. The count is written once per build and
// never changed by registration, so it always gives back the file's M.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "addin/state/dictionary.h"

namespace addin::dict {

constexpr char kMagic[] = "MIRKA ";  // 6 bytes written
constexpr int kMagicCompared = 5;    // only "MIRKA" is checked
constexpr uint32_t kCountOffset = 6;
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kSlotSize = 8;
constexpr unsigned char kTrailer = 0x20;
constexpr uint32_t kMaxWords = 500000;  // counts from here on are refused

// File length of an index whose table has m slots.
constexpr uint64_t index_file_size(uint32_t m) { return kHeaderSize + uint64_t{kSlotSize} * m + 1; }
constexpr uint64_t slot_offset(uint32_t k) { return kHeaderSize + uint64_t{kSlotSize} * k; }

// The table size for a word count, or 0 when the count is too large.
uint32_t table_size(uint32_t n);

// Sets ModSize for the count n; ends the run with "Filesize is too big! "
// when n is 500,000 or more.
void CalcMsize(Dictionary& dic, uint32_t n);

// Copies the NUL-terminated text str into str_conv (at most 240 bytes,
// always terminated), mapping & ' + - and the digits to [ \ ] ^ and p..y.
void StrConv(const char* str, Word& str_conv);

// The hash of the mapped text (size bytes long), from 0 to m-1 (m > 0).
uint32_t hash(const Word& str_conv, int size, uint32_t m);
// The two steps of hash: a 16-bit sum of the text, then the slot it
// names. The sum has 65,536 values whatever m is.
uint16_t hash_sum(const Word& str_conv, int size);
uint32_t hash_of_sum(uint16_t sum, uint32_t m);

// The index's numbers: 4 big-endian bytes, packed and unpacked byte by
// byte; the files kept with it also record 8-byte ones.
inline void put_be32(unsigned char* p, uint32_t n) {
  p[0] = static_cast<unsigned char>(n >> 24);
  p[1] = static_cast<unsigned char>(n >> 16);
  p[2] = static_cast<unsigned char>(n >> 8);
  p[3] = static_cast<unsigned char>(n);
}
inline void put_be64(unsigned char* p, uint64_t n) {
  put_be32(p, static_cast<uint32_t>(n >> 32));
  put_be32(p + 4, static_cast<uint32_t>(n));
}
inline uint32_t get_be32(const unsigned char* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

}  // namespace addin::dict
