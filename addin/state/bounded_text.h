// Text put into the run's fixed buffers: never past the buffer, never
// between the two bytes of a Shift-JIS character.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>

#include "platform/text/sjis.h"

namespace addin {

// Appends to a NUL-terminated text in a fixed buffer. The first piece that
// does not fit whole is cut at a character boundary, and nothing is
// appended after it, so the text never reads on after a gap.
class AppendUntilFull {
 public:
  template <size_t N>
  explicit AppendUntilFull(std::array<char, N>& buf) : AppendUntilFull(buf.data(), N) {}
  // buf: size bytes (size > 0), holding a text to append to.
  AppendUntilFull(char* buf, size_t size) : buf_(buf), cap_(size - 1), used_(strnlen(buf, size - 1)) {
    buf_[used_] = '\0';
  }
  // Appends text[0, n); false when it was cut, now or by an earlier piece.
  bool append(const char* text, size_t n) {
    if (cut_) return false;
    const size_t fit = platform::text::fit_chars(text, n, cap_ - used_);
    std::memcpy(buf_ + used_, text, fit);
    used_ += fit;
    buf_[used_] = '\0';
    cut_ = fit < n;
    return !cut_;
  }
  bool append(const char* text) { return append(text, std::strlen(text)); }
  size_t size() const { return used_; }

 private:
  char* buf_;
  size_t cap_;
  size_t used_;
  bool cut_ = false;
};

// Replaces the text in dst by text[0, n), cut to fit; returns its length.
template <size_t N>
size_t copy_bounded(std::array<char, N>& dst, const char* text, size_t n) {
  dst[0] = '\0';
  AppendUntilFull t(dst);
  t.append(text, n);
  return t.size();
}

}  // namespace addin
