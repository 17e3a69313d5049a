// Stored Shift-JIS text as the terminal shows it, and typed text back into
// Shift-JIS. Stored bytes are never changed by drawing them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::text {

// One stored character as drawn.
struct Glyph {
  std::string shown;  // bytes for the terminal
  int width = 1;      // columns
  int bytes = 1;      // stored bytes it stands for: 1 or 2
};

class DisplayCodec {
 public:
  // codeset: the terminal's character set; nullptr takes the locale's
  // (an ASCII locale counts as UTF-8).
  explicit DisplayCodec(const char* codeset = nullptr);
  ~DisplayCodec();
  DisplayCodec(const DisplayCodec&) = delete;
  DisplayCodec& operator=(const DisplayCodec&) = delete;

  // The first character of s (n > 0 bytes) as drawn.
  Glyph glyph(const char* s, size_t n) const;
  // Typed text in the terminal's character set as Shift-JIS; a character
  // without a Shift-JIS form becomes '?'.
  std::string to_sjis(const std::string& typed) const;
  // A whole Shift-JIS text for the terminal, control bytes shown as ^X.
  std::string to_display(const std::string& sjis) const;

  bool passthrough() const { return passthrough_; }

 private:
  void* to_display_ = nullptr;  // iconv_t
  void* to_sjis_ = nullptr;     // iconv_t
  bool passthrough_ = false;    // the terminal itself is Shift-JIS
  bool utf8_ = true;
};

// Whether a codeset (a locale's or iconv's name) is Shift-JIS, which the
// terminal takes as the stored bytes themselves; or UTF-8.
bool is_sjis_codeset(const char* codeset);
bool is_utf8_codeset(const char* codeset);

// The codeset of the user's locale, looked up once without changing the
// process's locale.
const char* terminal_codeset();

// A whole Shift-JIS (CP932) message in a named codeset: the bytes
// themselves for a Shift-JIS one. A double-byte character with lead byte
// 85h or 86h becomes one line-drawing character ("-" outside UTF-8). Other
// bytes that do not convert are kept as they are, or shown as <XX> when
// show_unconvertible is set.
std::string to_codeset(std::string_view sjis, const char* codeset, bool show_unconvertible);

// Bytes of the UTF-8 sequence that begins with c, by that byte alone (a
// stray continuation byte counts as one): for stepping through text whose
// characters are taken as they come.
constexpr size_t utf8_lead_length(unsigned char c) { return c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4; }

// Columns a string of the terminal's bytes takes, in a UTF-8 terminal.
int utf8_width(const std::string& s);

// Text from outside (a file name, a message, a child's output) as it may be
// written to a UTF-8 terminal: control bytes shown as ^X like the text's,
// C1 controls and bytes that are not UTF-8 as <XX>, so that no byte of it
// acts on the terminal.
std::string escape_controls(std::string_view text);

}  // namespace platform::text
