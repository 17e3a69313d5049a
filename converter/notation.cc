// Headword notation between Pdic and VAZORA.
#include "converter/notation.h"

#include <cstring>
#include <string_view>

#include "converter/byte_scan.h"

namespace converter {

namespace {

struct Article {
  std::string_view trailing;  // Pdic form, after the words
  std::string_view leading;   // VAZORA form, before the words
};

// Order matters: ", an" must be tried before ", a" and "a " before "an ".
constexpr Article kPw2TwOrder[] = {{", be", "be "}, {", the", "the "}, {", an", "an "}, {", a", "a "}};
constexpr Article kTw2PwOrder[] = {{", be", "be "}, {", the", "the "}, {", a", "a "}, {", an", "an "}};

bool starts_with(const char* p, std::size_t avail, std::string_view s) {
  return avail >= s.size() && std::memcmp(p, s.data(), s.size()) == 0;
}

}  // namespace

std::size_t Pw2Tw(char* text, std::size_t len) {
  std::size_t result = len;
  for_each_of(text, len, ',', ',', [&](std::size_t i) {
    for (const Article& a : kPw2TwOrder) {
      if (!starts_with(text + i, len - i, a.trailing)) continue;
      const std::size_t tail = i + a.trailing.size();
      // The leading form is one byte shorter than the trailing one: shift
      // the tail down a byte, the head right past the leading form.
      std::memmove(text + tail - 1, text + tail, len - tail);
      std::memmove(text + a.leading.size(), text, i);
      std::memcpy(text, a.leading.data(), a.leading.size());
      result = len - 1;
      return false;
    }
    return true;
  });
  return result;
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
