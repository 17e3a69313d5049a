/*
 * Converts a line character by character, so that each Shift-JIS byte can be traced to the UTF-8
 * offset it came from. Characters beyond ASCII go through char_bytes, which converts them there
 * and back once and remembers the result. sjis_offset then searches the recorded offsets to turn a
 * cursor position into a column.
 */
#include "addin/lsp/line_codec.h"

#include <iconv.h>

#include <algorithm>

#include "platform/text/display_codec.h"

namespace addin::lsp {

namespace {

constexpr char kStandIn = '\x7f';

// Converts one character, for which 16 bytes are ample. The first iconv call resets any state a
// failed conversion left behind; on failure out is unchanged.
bool convert(void* cd, const std::string& in, std::string& out) {
  if (!cd) return false;
  iconv_t c = static_cast<iconv_t>(cd);
  iconv(c, nullptr, nullptr, nullptr, nullptr);
  char buf[16];
  char* i = const_cast<char*>(in.data());
  size_t left = in.size();
  char* o = buf;
  size_t room = sizeof buf;
  if (iconv(c, &i, &left, &o, &room) == static_cast<size_t>(-1) || left != 0) return false;
  out.assign(buf, static_cast<size_t>(o - buf));
  return true;
}

}  // namespace

LineCodec::LineCodec() {
  iconv_t a = iconv_open("CP932", "UTF-8");
  iconv_t b = iconv_open("UTF-8", "CP932");
  to_sjis_ = a == reinterpret_cast<iconv_t>(-1) ? nullptr : a;
  back_ = b == reinterpret_cast<iconv_t>(-1) ? nullptr : b;
}

LineCodec::~LineCodec() {
  if (to_sjis_) iconv_close(static_cast<iconv_t>(to_sjis_));
  if (back_) iconv_close(static_cast<iconv_t>(back_));
}

const std::string& LineCodec::char_bytes(const std::string& ch) {
  auto it = known_.find(ch);
  if (it != known_.end()) return it->second;
  std::string sjis, again;
  // "—" becomes 815Ch, which reads back as "―": that is another character.
  if (!convert(to_sjis_, ch, sjis) || !convert(back_, sjis, again) || again != ch || sjis.empty())
    sjis.assign(platform::text::utf8_width(ch) >= 2 ? 2 : 1, kStandIn);
  return known_.emplace(ch, sjis).first->second;
}

// For "aあ" the line has three bytes with the sources 0, 1, 1, and the end entry is 4.
SjisLine LineCodec::to_sjis(const std::string& utf8, size_t limit) {
  SjisLine l;
  std::string ch;
  size_t i = 0;
  // The limit is tested between characters, so a two-byte one is kept whole and may end at limit +
  // 2.
  while (i < utf8.size() && l.bytes.size() <= limit) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      l.bytes.push_back(static_cast<char>(c));
      l.source.push_back(static_cast<uint32_t>(i));
      ++i;
      continue;
    }
    size_t n = platform::text::utf8_lead_length(c);
    if (i + n > utf8.size()) n = utf8.size() - i;
    ch.assign(utf8, i, n);
    for (const char b : char_bytes(ch)) {
      l.bytes.push_back(b);
      l.source.push_back(static_cast<uint32_t>(i));
    }
    i += n;
  }
  l.source.push_back(static_cast<uint32_t>(i));
  return l;
}

std::string LineCodec::to_utf8(const std::string& sjis) const {
  return platform::text::to_codeset(sjis, "UTF-8", true);
}

// The sources never decrease, which the binary search needs. Of two bytes from one character it
// finds the first.
size_t LineCodec::sjis_offset(const SjisLine& line, size_t utf8_offset) {
  const auto it = std::lower_bound(line.source.begin(), line.source.end(), static_cast<uint32_t>(utf8_offset));
  return static_cast<size_t>(it - line.source.begin());
}

}  // namespace addin::lsp
