// Pw2Tw for a line held as a block: the rewritten line is put together in
// registers from the line as read, so nothing is shifted in memory.
#pragma once
#include <cstddef>
#include <cstring>

#include "converter/line_block.h"
#include "converter/notation.h"

namespace converter {

// The leading forms of kPw2TwOrder, one lane each.
alignas(16) inline constexpr char kLeadingLanes[4][16] = {"be ", "the ", "an ", "a "};

// Pw2Tw of line[0..len), held in b, when a trailing form begins at one of
// the ',' of commas (bit i for line[i]): b becomes the rewritten line and
// its length, len - 1, is returned; len when none begins there. Reads up to
// 4 bytes before the line and a block past line + 1.
template <int N>
inline std::size_t Pw2Tw_block(const char* line, std::size_t len, Mask<N> commas, Block<N>& b) {
  for (; commas; commas &= commas - 1) {
    const std::size_t i = lowest(commas);
    const Article* a = trailing_article_at(line + i, len - i);
    if (!a) continue;
    // Leading form, the words before the ',', then what follows the
    // trailing form, which moves down one byte.
    const std::size_t lead = a->leading.size();
    b = select(before<N>(lead + i), load_block<N>(line - lead), load_block<N>(line + 1));
#if defined(__SSE2__)
    const __m128i lanes = _mm_load_si128(reinterpret_cast<const __m128i*>(kLeadingLanes[a - kPw2TwOrder]));
    b.v[0] = select(before<N>(lead).v[0], lanes, b.v[0]);
#else
    std::memcpy(b.v, kLeadingLanes[a - kPw2TwOrder], lead);
#endif
    return len - 1;
  }
  return len;
}

}  // namespace converter
