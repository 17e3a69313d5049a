// A line held in registers: most dictionary lines end within 64 bytes and
// nearly all within 128, so a line is loaded as one block of N sixteen-byte
// lanes, classified by compares, and rewritten lane-wise, with no loop per
// byte. Bit masks (bit i for byte i) serve where a position must be found.
// Without SSE2 the same blocks are worked byte by byte.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace converter {

#if defined(__SSE2__)
template <int N>
struct Block {
  static_assert(N == 4 || N == 8);
  static constexpr std::size_t kSize = 16 * N;
  __m128i v[N];
};

// One bit per byte of a Block<N>.
template <int N>
using Mask = std::conditional_t<N == 4, std::uint64_t, unsigned __int128>;

// The kSize bytes at p; all of them must be readable.
template <int N>
inline Block<N> load_block(const char* p) {
  Block<N> b;
  for (int k = 0; k < N; ++k) b.v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
  return b;
}

// Writes all kSize bytes at d.
template <int N>
inline void store_block(char* d, const Block<N>& b) {
  for (int k = 0; k < N; ++k) _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * k), b.v[k]);
}

// FFh where the byte is c, 0 elsewhere.
template <int N>
inline Block<N> equal_to(const Block<N>& b, char c) {
  const __m128i vc = _mm_set1_epi8(c);
  Block<N> r;
  for (int k = 0; k < N; ++k) r.v[k] = _mm_cmpeq_epi8(b.v[k], vc);
  return r;
}

// FFh in the bytes before n.
template <int N>
inline Block<N> before(std::size_t n) {
  const __m128i last = _mm_set1_epi8(static_cast<char>(n - 1));  // n - 1 < 128; n == 0 gives -1
  Block<N> r;
  for (int k = 0; k < N; ++k) {
    const __m128i at = _mm_add_epi8(_mm_set_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0),
                                    _mm_set1_epi8(static_cast<char>(16 * k)));
    r.v[k] = _mm_andnot_si128(_mm_cmpgt_epi8(at, last), _mm_set1_epi8(-1));
  }
  return r;
}

// Byte i of the result is byte i - 1 of s (0 for the first).
template <int N>
inline Block<N> from_previous(const Block<N>& s) {
  Block<N> r;
  r.v[0] = _mm_slli_si128(s.v[0], 1);
  for (int k = 1; k < N; ++k) r.v[k] = _mm_or_si128(_mm_slli_si128(s.v[k], 1), _mm_srli_si128(s.v[k - 1], 15));
  return r;
}

// Byte i of the result is byte i + 1 of s (0 for the last).
template <int N>
inline Block<N> from_next(const Block<N>& s) {
  Block<N> r;
  for (int k = 0; k + 1 < N; ++k) r.v[k] = _mm_or_si128(_mm_srli_si128(s.v[k], 1), _mm_slli_si128(s.v[k + 1], 15));
  r.v[N - 1] = _mm_srli_si128(s.v[N - 1], 1);
  return r;
}

template <int N>
inline Block<N> operator&(const Block<N>& a, const Block<N>& b) {
  Block<N> r;
  for (int k = 0; k < N; ++k) r.v[k] = _mm_and_si128(a.v[k], b.v[k]);
  return r;
}

template <int N>
inline Block<N> operator|(const Block<N>& a, const Block<N>& b) {
  Block<N> r;
  for (int k = 0; k < N; ++k) r.v[k] = _mm_or_si128(a.v[k], b.v[k]);
  return r;
}

// a where sel is FFh, b elsewhere.
inline __m128i select(__m128i sel, __m128i a, __m128i b) {
  return _mm_or_si128(_mm_and_si128(sel, a), _mm_andnot_si128(sel, b));
}

template <int N>
inline Block<N> select(const Block<N>& sel, const Block<N>& a, const Block<N>& b) {
  Block<N> r;
  for (int k = 0; k < N; ++k) r.v[k] = select(sel.v[k], a.v[k], b.v[k]);
  return r;
}

// Bit i set where byte i of sel is FFh.
template <int N>
inline Mask<N> bits(const Block<N>& sel) {
  Mask<N> m = 0;
  for (int k = 0; k < N; ++k) m |= static_cast<Mask<N>>(static_cast<unsigned>(_mm_movemask_epi8(sel.v[k]))) << (16 * k);
  return m;
}

// Each byte of b where sel is FFh is xor-ed with delta.
template <int N>
inline void flip(Block<N>& b, const Block<N>& sel, char delta) {
  const __m128i vd = _mm_set1_epi8(delta);
  for (int k = 0; k < N; ++k) b.v[k] = _mm_xor_si128(b.v[k], _mm_and_si128(sel.v[k], vd));
}

// Copies n bytes in 16-byte moves, first to last: up to 15 bytes past s + n
// are read and past d + n written, so both sides need that slack.
inline void copy_runs(char* d, const char* s, std::size_t n) {
  for (std::size_t k = 0; k < n; k += 16)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + k), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + k)));
}
// copy_runs for runs that are mostly at most 16 bytes long.
inline void copy_short_run(char* d, const char* s, std::size_t n) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
  if (n > 16) copy_runs(d + 16, s + 16, n - 16);
}
#else
// The same blocks byte by byte, where SSE2 is not there.
template <int N>
struct Block {
  static_assert(N == 4 || N == 8);
  static constexpr std::size_t kSize = 16 * N;
  unsigned char v[kSize];
};

template <int N>
using Mask = std::conditional_t<N == 4, std::uint64_t, unsigned __int128>;

template <int N>
inline Block<N> load_block(const char* p) {
  Block<N> b;
  std::memcpy(b.v, p, b.kSize);
  return b;
}

template <int N>
inline void store_block(char* d, const Block<N>& b) {
  std::memcpy(d, b.v, b.kSize);
}

template <int N, class F>
inline Block<N> bytewise(F&& f) {
  Block<N> r;
  for (std::size_t i = 0; i < r.kSize; ++i) r.v[i] = f(i) ? 0xff : 0;
  return r;
}

template <int N>
inline Block<N> equal_to(const Block<N>& b, char c) {
  return bytewise<N>([&](std::size_t i) { return b.v[i] == static_cast<unsigned char>(c); });
}

template <int N>
inline Block<N> before(std::size_t n) {
  return bytewise<N>([&](std::size_t i) { return i < n; });
}

template <int N>
inline Block<N> from_previous(const Block<N>& s) {
  return bytewise<N>([&](std::size_t i) { return i > 0 && s.v[i - 1]; });
}

template <int N>
inline Block<N> from_next(const Block<N>& s) {
  return bytewise<N>([&](std::size_t i) { return i + 1 < s.kSize && s.v[i + 1]; });
}

template <int N>
inline Block<N> operator&(const Block<N>& a, const Block<N>& b) {
  return bytewise<N>([&](std::size_t i) { return a.v[i] && b.v[i]; });
}

template <int N>
inline Block<N> operator|(const Block<N>& a, const Block<N>& b) {
  return bytewise<N>([&](std::size_t i) { return a.v[i] || b.v[i]; });
}

template <int N>
inline Block<N> select(const Block<N>& sel, const Block<N>& a, const Block<N>& b) {
  Block<N> r;
  for (std::size_t i = 0; i < r.kSize; ++i) r.v[i] = sel.v[i] ? a.v[i] : b.v[i];
  return r;
}

template <int N>
inline Mask<N> bits(const Block<N>& sel) {
  Mask<N> m = 0;
  for (std::size_t i = 0; i < sel.kSize; ++i) m |= static_cast<Mask<N>>(sel.v[i] & 1) << i;
  return m;
}

template <int N>
inline void flip(Block<N>& b, const Block<N>& sel, char delta) {
  for (std::size_t i = 0; i < b.kSize; ++i) b.v[i] ^= sel.v[i] & static_cast<unsigned char>(delta);
}

inline void copy_runs(char* d, const char* s, std::size_t n) {
  for (std::size_t k = 0; k < n; k += 16) std::memmove(d + k, s + k, 16);
}

inline void copy_short_run(char* d, const char* s, std::size_t n) { copy_runs(d, s, n); }
#endif

// Bits 0 to n-1 of a mask of bits M.
template <class M>
inline M low_bits(std::size_t n) {
  return n >= 8 * sizeof(M) ? ~M{0} : (M{1} << n) - 1;
}

// The index of the lowest set bit; m must not be 0.
inline std::size_t lowest(std::uint64_t m) { return static_cast<std::size_t>(__builtin_ctzll(m)); }
inline std::size_t lowest(unsigned __int128 m) {
  const auto lo = static_cast<std::uint64_t>(m);
  return lo ? lowest(lo) : 64 + lowest(static_cast<std::uint64_t>(m >> 64));
}

// The first bit of m at or after bit i (i below the width of M), or none
// when there is no such bit.
template <class M>
inline std::size_t first_from(M m, std::size_t i, std::size_t none) {
  m >>= i;
  return m ? i + lowest(m) : none;
}

}  // namespace converter
