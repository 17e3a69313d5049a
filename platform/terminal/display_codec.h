// Stored Shift-JIS text as the terminal shows it, and typed text back into
// Shift-JIS. Stored bytes are never changed by drawing them.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform::terminal {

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

// Columns a string of the terminal's bytes takes, in a UTF-8 terminal.
int utf8_width(const std::string& s);

// Text from outside (a file name, a message, a child's output) as it may be
// written to a UTF-8 terminal: control bytes shown as ^X like the text's,
// C1 controls and bytes that are not UTF-8 as <XX>, so that no byte of it
// acts on the terminal.
std::string escape_controls(std::string_view text);

}  // namespace platform::terminal
