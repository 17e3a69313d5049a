// A document's line as the editor plugins hand it to mirka: Shift-JIS, a
// character that Shift-JIS lacks (or that comes back as another one) as a
// stand-in of its width, DEL a column, which no dictionary holds; with the
// way back from each byte to the character it came from.
#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace addin::lsp {

struct SjisLine {
  std::string bytes;
  // For each byte, and one more for the line's end: the UTF-8 offset of
  // the character it belongs to.
  std::vector<uint32_t> source;
};

class LineCodec {
 public:
  LineCodec();
  ~LineCodec();
  LineCodec(const LineCodec&) = delete;
  LineCodec& operator=(const LineCodec&) = delete;

  // utf8 in Shift-JIS, stopped after the first byte past limit: a run
  // never sees more of a line than its buffer holds.
  SjisLine to_sjis(const std::string& utf8, size_t limit);
  // Stored Shift-JIS as text for the client.
  std::string to_utf8(const std::string& sjis) const;

  // The first byte of line.bytes that comes from UTF-8 offset at or after it.
  static size_t sjis_offset(const SjisLine& line, size_t utf8_offset);

 private:
  const std::string& char_bytes(const std::string& ch);
  void* to_sjis_ = nullptr;  // iconv_t
  void* back_ = nullptr;     // iconv_t
  std::unordered_map<std::string, std::string> known_;
};

}  // namespace addin::lsp
