// Headword notation between Pdic and VAZORA.
#include "converter/notation.h"

#include <cstring>
#include <string_view>

namespace converter {

std::size_t Pw2Tw_at(char* text, std::size_t len, std::size_t at, const Article& a) {
  const std::size_t tail = at + a.trailing.size();
  // The leading form is one byte shorter than the trailing one: shift the
  // tail down a byte, the head right past the leading form.
  std::memmove(text + tail - 1, text + tail, len - tail);
  std::memmove(text + a.leading.size(), text, at);
  std::memcpy(text, a.leading.data(), a.leading.size());
  return len - 1;
}

std::size_t Tw2Pw(char* text, std::size_t len, std::size_t cap) {
  for (const Article& a : kTw2PwOrder) {
    if (!starts_with(text, len, a.leading)) continue;
    if (len + 1 > cap) return len;
    const std::size_t rest = len - a.leading.size();
    std::memmove(text, text + a.leading.size(), rest);
    std::memcpy(text + rest, a.trailing.data(), a.trailing.size());
    return len + 1;
  }
  return len;
}

}  // namespace converter
