// Control bytes of names in caret notation.
#include "converter/printable.h"

namespace converter {

std::string printable(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (const char ch : name) {
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7F) {
      out += '^';
      out += static_cast<char>(b == 0x7F ? '?' : b + '@');
    } else {
      out += ch;
    }
  }
  return out;
}

}  // namespace converter
