// Lines and fields of the dictionary text.
#include "addin/dict/dict_text.h"

#include <cstring>

#include "platform/files/files.h"

namespace addin::dict {

Headword scan_headword(const unsigned char* line, size_t len, int& length) {
  // The bound is inclusive: a separator at index 239 ends a headword of the full 239 bytes, and
  // only 240 bytes without one give kTooLong. length is set for kFound alone.
  for (int i = 0; i <= kMaxHeadword; ++i) {
    const size_t at = static_cast<size_t>(i);
    if (at >= len || is_line_end(line[at])) return Headword::kNoRecord;
    if (separator_width(line + at, len - at) > 0) {
      length = i;
      return Headword::kFound;
    }
  }
  return Headword::kTooLong;
}

size_t skip_separators(const unsigned char* line, size_t len, size_t k) {
  while (k < len) {
    const int w = separator_width(line + k, len - k);
    if (w == 0) break;
    k += static_cast<size_t>(w);
  }
  return k;
}

LineReader::LineReader(int fd, size_t buffer_size) : fd_(fd), buf_(buffer_size) {}

bool LineReader::fill() {
  // base_ moves on by the bytes dropped from the front, so base_ + pos_ stays the file offset of
  // the next unread byte.
  base_ += pos_;
  std::memmove(buf_.data(), buf_.data() + pos_, len_ - pos_);
  len_ -= pos_;
  pos_ = 0;
  size_t got = 0;
  if (!platform::files::read_at(fd_, buf_.data() + len_, buf_.size() - len_, base_ + len_, got)) error_ = true;
  len_ += got;
  return got > 0;
}

size_t LineReader::read(char* line, uint64_t& offset) {
  size_t n = 0;
  offset = base_ + pos_;
  // A longer line is cut at 1599 bytes and its rest comes back as the next line, at its own
  // offset; line needs 1600 bytes for the NUL.
  while (n < static_cast<size_t>(kMaxLine)) {
    if (pos_ == len_ && !fill()) {
      eof_ = true;
      break;
    }
    const unsigned char c = buf_[pos_++];
    line[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  line[n] = '\0';
  return n;
}

}  // namespace addin::dict
