// The key rule: how a word's bytes become the bytes its index hash is
// taken over, and which words can be hashed at all.
#pragma once
#include <cstddef>
#include <string_view>

namespace platform::text {

// The byte a word's byte stands for in its key: digits and the marks a
// headword may hold are moved up among the letters.
constexpr unsigned char key_byte(unsigned char c) {
  switch (c) {
    case '&':
      return '[';
    case '\'':
      return '\\';
    case '+':
      return ']';
    case '-':
      return '^';
    default:
      return c >= '0' && c <= '9' ? static_cast<unsigned char>(c + 0x40) : c;
  }
}

// Whether a key byte can be hashed: the hash has no place below 40h.
constexpr bool hashable_key_byte(unsigned char k) { return k >= 0x40; }

// True when every byte of word makes a key byte that can be hashed.
constexpr bool is_hashable(std::string_view word) {
  for (const char c : word)
    if (!hashable_key_byte(key_byte(static_cast<unsigned char>(c)))) return false;
  return true;
}

}  // namespace platform::text
