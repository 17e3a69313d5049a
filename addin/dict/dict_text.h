// Reading the dictionary text: lines, separators and the headword field.
// A line runs up to and including LF, at most 1599 bytes; LF alone ends a
// line just as CR LF does.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace addin::dict {

constexpr int kMaxLine = 1599;  // bytes of one line read, its line end included
constexpr int kMaxHeadword = 239;
constexpr unsigned char kEofMark = 0x1A;

// Width of the separator at p (blank, tab, '/', full-width space 81h 40h),
// 0 when there is none. len is the number of bytes readable at p.
inline int separator_width(const unsigned char* p, size_t len) {
  if (len == 0) return 0;
  if (p[0] == ' ' || p[0] == '\t' || p[0] == '/') return 1;
  if (p[0] == 0x81 && len > 1 && p[1] == 0x40) return 2;
  return 0;
}

inline bool is_line_end(unsigned char c) { return c == '\r' || c == '\n'; }

enum class Headword {
  kFound,     // ends at a separator; length set
  kNoRecord,  // the line ends (CR, LF or its last byte) before any separator
  kTooLong,   // no separator within the first 240 bytes
};

// Scans the headword of the line (len bytes): its length, up to 239.
Headword scan_headword(const unsigned char* line, size_t len, int& length);

// Skips the separator run from k; returns the first position after it.
size_t skip_separators(const unsigned char* line, size_t len, size_t k);

// Reads a dictionary from its start line by line as a line reader of
// 1600-byte buffers does, through one large buffer. at_end() turns true
// once a read has met the end of the file, as feof does.
class LineReader {
 public:
  explicit LineReader(int fd, size_t buffer_size = 1 << 16);
  // Reads the next line into line (NUL-terminated, at most 1599 bytes);
  // returns its length, 0 at the end. offset gets the line's file offset.
  size_t read(char* line, uint64_t& offset);
  bool at_end() const { return eof_; }
  bool failed() const { return error_; }

 private:
  bool fill();
  int fd_;
  std::vector<unsigned char> buf_;
  size_t pos_ = 0, len_ = 0;
  uint64_t base_ = 0;  // file offset of buf_[0]
  bool eof_ = false, error_ = false;
};

}  // namespace addin::dict
