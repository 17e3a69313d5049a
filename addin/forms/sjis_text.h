// Bounded Shift-JIS text: appends that never overrun a fixed buffer and
// never split a double-byte character.
#pragma once
#include <array>
#include <cstddef>
#include <cstring>

namespace addin::forms {

inline bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The longest prefix of text[0, n) of at most limit bytes that ends at a
// character boundary. A lead byte at the very end is a character of its own.
inline size_t fit_chars(const char* text, size_t n, size_t limit) {
  size_t k = 0;
  while (k < n) {
    const size_t step = is_lead_byte(static_cast<unsigned char>(text[k])) && k + 1 < n ? 2 : 1;
    if (k + step > limit) break;
    k += step;
  }
  return k;
}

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
