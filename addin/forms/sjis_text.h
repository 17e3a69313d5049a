// Bounded Shift-JIS text: appends that never overrun a fixed buffer and
// never split a double-byte character.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>

#include "addin/sjis.h"

namespace addin::forms {

using addin::fit_chars;
using addin::is_lead_byte;

// Appends to a NUL-terminated text in a fixed buffer. Once something had to
// be cut, nothing more is appended, so the text never reads on after a gap.
class BoundedText {
 public:
  template <size_t N>
  explicit BoundedText(std::array<char, N>& buf)
      : buf_(buf.data()), cap_(N - 1), used_(strnlen(buf.data(), N - 1)) {
    buf_[used_] = '\0';
  }
  void append(const char* src, size_t n) {
    if (cut_) return;
    const size_t fit = fit_chars(src, n, cap_ - used_);
    std::memcpy(buf_ + used_, src, fit);
    used_ += fit;
    buf_[used_] = '\0';
    cut_ = fit < n;
  }
  void append(const char* src) { append(src, std::strlen(src)); }
  size_t size() const { return used_; }

 private:
  char* buf_;
  size_t cap_;
  size_t used_;
  bool cut_ = false;
};

// Copies text[0, n) into a fixed buffer, cut at a character boundary.
template <size_t N>
size_t copy_bounded(std::array<char, N>& dst, const char* text, size_t n) {
  const size_t fit = fit_chars(text, n, N - 1);
  std::memcpy(dst.data(), text, fit);
  dst[fit] = '\0';
  return fit;
}

}  // namespace addin::forms
