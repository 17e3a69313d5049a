// Finding the few bytes the conversions rewrite: sixteen bytes at a time
// where SSE2 is there, so long runs of Shift-JIS text cost little.
#pragma once
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace converter {

// Calls f(i) for each i < len where p[i] is a or b, in order, until f
// returns false. Reads no byte outside p[0..len).
template <class F>
inline void for_each_of(const char* p, std::size_t len, char a, char b, F&& f) {
  std::size_t i = 0;
#if defined(__SSE2__)
  if (len >= 16) {
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
    auto mask_at = [&](std::size_t at) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
      return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
    };
    auto visit = [&](std::size_t at, unsigned m) {
      for (; m; m &= m - 1)
        if (!f(at + static_cast<std::size_t>(__builtin_ctz(m)))) return false;
      return true;
    };
    for (; i + 16 <= len; i += 16)
      if (!visit(i, mask_at(i))) return;
    // The last block overlaps the one before; its bytes already seen are masked off.
    if (i < len) visit(len - 16, mask_at(len - 16) & ~((1u << (i - (len - 16))) - 1));
    return;
  }
#endif
  for (; i < len; ++i)
    if ((p[i] == a || p[i] == b) && !f(i)) return;
}

// memcpy for the short runs between rewritten bytes: sizes up to 16 are
// copied with two overlapping fixed-size moves and no call.
inline void copy_bytes(char* d, const char* s, std::size_t n) {
  if (n >= 8) {
    if (n > 16) {
      std::memcpy(d, s, n);
      return;
    }
    std::memcpy(d, s, 8);
    std::memcpy(d + n - 8, s + n - 8, 8);
  } else if (n >= 4) {
    std::memcpy(d, s, 4);
    std::memcpy(d + n - 4, s + n - 4, 4);
  } else {
    for (std::size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

}  // namespace converter
