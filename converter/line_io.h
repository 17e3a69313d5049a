// Buffered line streams of the conversions: lines of at most 1599 bytes read
// out of one large fixed buffer, and output gathered in another, so the hot
// loops call stdio once per chunk rather than once per line or byte. Both
// keep kSlack bytes past their data for the scans and copies of byte_scan.h.
#pragma once
#include <array>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "converter/byte_scan.h"
#include "converter/notation.h"

namespace converter {

inline constexpr std::size_t kChunk = 256 * 1024;

struct LineReader {
  std::FILE* fp = nullptr;
  std::array<char, kChunk + kSlack> buf;  // the slack lets a scan run past the last line
  char* data() { return buf.data(); }
  std::size_t pos = 0, end = 0;
  bool drained = false;  // the stream gave nothing more
  bool eof = false;      // a read met the end, as the stream's end-of-file flag
  bool failed = false;   // a read error
  int error = 0;         // its errno
};

struct LineWriter {
  std::FILE* fp = nullptr;
  std::array<char, kChunk + kSlack> buf;  // at most kChunk bytes gathered, then the slack
  std::size_t fill = 0;
  bool failed = false;
  int error = 0;  // errno of the first failed write
};

// The slow path of next_line: refills the buffer as needed.
bool next_line_refill(LineReader& r, char*& line, std::size_t& len);

// Points line at the next line (up to and including its LF, or a piece of
// 1599 bytes of a longer line, or the unterminated last line); the bytes stay
// valid and writable until the next call, with kSlack bytes after them.
// Returns false when nothing was read.
inline bool next_line(LineReader& r, char*& line, std::size_t& len) {
  char* start = r.data() + r.pos;
  const std::size_t avail = r.end - r.pos;
  const std::size_t look = avail < kMaxLine ? avail : kMaxLine;
  const std::size_t lf = find_first_of(start, look, '\n', '\n');
  if (lf == look) return next_line_refill(r, line, len);
  line = start;
  len = lf + 1;
  r.pos += len;
  return true;
}

// Writes out what is gathered; false once any write has failed.
bool flush(LineWriter& w);

// Room for n bytes (n <= kChunk), and kSlack more that may be written
// over, at the end of the output; commit them with w.fill += n.
inline char* reserve(LineWriter& w, std::size_t n) {
  if (kChunk - w.fill < n) flush(w);
  return w.buf.data() + w.fill;
}

inline void put(LineWriter& w, const char* bytes, std::size_t n) {
  std::memcpy(reserve(w, n), bytes, n);
  w.fill += n;
}

}  // namespace converter
