// Finding the few bytes the conversions rewrite: sixteen bytes at a time
// where SSE2 is there, so long runs of Shift-JIS text cost little. Both
// helpers work in whole sixteen-byte lanes and so touch up to 15 bytes past
// the end they are given: the line buffers keep that much slack (kSlack).
#pragma once
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace converter {

// Readable (and, for a destination, writable) bytes that every buffer the
// helpers below work on keeps past its end.
inline constexpr std::size_t kSlack = 16;

// Calls f(i) for each i < len where p[i] is a or b, in order, until f
// returns false; then returns the i it stopped at, or len. Reads up to
// kSlack - 1 bytes past p + len.
template <class F>
inline std::size_t for_each_of(const char* p, std::size_t len, char a, char b, F&& f) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
  auto lane = [&](std::size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb))));
  };
  std::size_t at = 0;
  for (; at + 16 <= len; at += 16)
    for (unsigned m = lane(at); m; m &= m - 1)
      if (const std::size_t i = at + static_cast<std::size_t>(__builtin_ctz(m)); !f(i)) return i;
  // The last lane: the bytes past the end are not looked at.
  if (at < len)
    for (unsigned m = lane(at) & ((1u << (len - at)) - 1); m; m &= m - 1)
      if (const std::size_t i = at + static_cast<std::size_t>(__builtin_ctz(m)); !f(i)) return i;
#else
  for (std::size_t i = 0; i < len; ++i)
    if ((p[i] == a || p[i] == b) && !f(i)) return i;
#endif
  return len;
}

// The first i < len where p[i] is a or b, or len when there is none.
inline std::size_t find_first_of(const char* p, std::size_t len, char a, char b) {
  return for_each_of(p, len, a, b, [](std::size_t) { return false; });
}

// Copies n bytes in sixteen-byte moves, first to last: up to kSlack - 1
// bytes past s + n are read and past d + n written.
inline void copy_bytes(char* d, const char* s, std::size_t n) {
#if defined(__SSE2__)
  for (std::size_t k = 0; k < n; k += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)));
#else
  std::memmove(d, s, n);
#endif
}

}  // namespace converter
