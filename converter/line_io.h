// Buffered line streams of the conversions: lines of at most 1599 bytes read
// out of one large fixed buffer, and output gathered in another, so the hot
// loops call stdio once per chunk rather than once per line or byte.
#pragma once
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "converter/line_block.h"
#include "converter/byte_scan.h"
#include "converter/notation.h"

namespace converter {

inline constexpr std::size_t kChunk = 256 * 1024;
// Readable bytes around the data, so a block or a 16-byte move that starts
// a few bytes before the first line or in the last line stays inside the
// buffer.
inline constexpr std::size_t kReadFront = 16;
inline constexpr std::size_t kReadSlack = 128 + 32;

struct LineReader {
  std::FILE* fp = nullptr;
  std::array<char, kReadFront + kChunk + kReadSlack> buf;
  char* data() { return buf.data() + kReadFront; }  // kChunk bytes of data
  std::size_t pos = 0, end = 0;
  bool drained = false;  // the stream gave nothing more
  bool eof = false;      // a read met the end, as the stream's end-of-file flag
  bool failed = false;   // a read error
  int error = 0;         // its errno
};

struct LineWriter {
  std::FILE* fp = nullptr;
  std::array<char, kChunk> buf;
  std::size_t fill = 0;
  bool failed = false;
  int error = 0;  // errno of the first failed write
};

// The slow path of next_line: refills the buffer as needed.
bool next_line_refill(LineReader& r, char*& line, std::size_t& len);

// Points line at the next line (up to and including its LF, or a piece of
// 1599 bytes of a longer line, or the unterminated last line); the bytes stay
// valid and writable until the next call. Returns false when nothing was read.
inline bool next_line(LineReader& r, char*& line, std::size_t& len) {
  char* start = r.data() + r.pos;
  const std::size_t avail = r.end - r.pos;
  std::size_t lf = kMaxLine;
  for_each_of(start, avail < kMaxLine ? avail : kMaxLine, '\n', '\n', [&](std::size_t i) {
    lf = i;
    return false;
  });
  if (lf == kMaxLine) return next_line_refill(r, line, len);
  line = start;
  len = lf + 1;
  r.pos += len;
  return true;
}

// The next line when it ends, LF included, within the Block<N> that starts
// it: as next_line, and b holds that block (its bytes past the line are not
// part of the line). False, with nothing taken, for any other line.
template <int N>
inline bool next_block_line(LineReader& r, char*& line, std::size_t& len, Block<N>& b) {
  line = r.data() + r.pos;
  b = load_block<N>(line);
  const Mask<N> lf = bits(equal_to(b, '\n')) & low_bits<Mask<N>>(r.end - r.pos);
  if (lf == 0) return false;
  len = lowest(lf) + 1;
  r.pos += len;
  return true;
}

// Writes out what is gathered; false once any write has failed.
bool flush(LineWriter& w);

// Room for n bytes (n <= kChunk) at the end of the output; commit them with
// w.fill += n.
inline char* reserve(LineWriter& w, std::size_t n) {
  if (w.buf.size() - w.fill < n) flush(w);
  return w.buf.data() + w.fill;
}

inline void put(LineWriter& w, const char* bytes, std::size_t n) {
  std::memcpy(reserve(w, n), bytes, n);
  w.fill += n;
}

}  // namespace converter
