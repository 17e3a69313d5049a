// Character boundaries found by a scan from the start of the line.
#include "platform/text/sjis.h"

namespace platform::text {

size_t char_start(std::string_view s, size_t i) {
  if (i >= s.size()) return s.size();
  size_t p = 0;
  while (true) {
    const size_t n = char_bytes(s, p);
    if (p + n > i) return p;
    p += n;
  }
}

size_t cut_at_char(std::string_view s, size_t n) { return n >= s.size() ? s.size() : char_start(s, n); }

bool is_rule_line(std::string_view s) {
  if (s.empty() || s.size() % 2 != 0) return false;
  for (size_t i = 0; i < s.size(); i += 2) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b != 0x85 && b != 0x86) return false;
  }
  return true;
}

}  // namespace platform::text
