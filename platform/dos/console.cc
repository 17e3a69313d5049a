// Console key reads, and Shift-JIS text in the terminal's character set.
#include "platform/dos/console.h"

#include <unistd.h>

#include <cstdio>

#include "platform/text/display_codec.h"

namespace platform::dos {
namespace {
// Key reads go to whichever reader is installed and otherwise to standard input, while output is
// converted to the terminal's codeset before it is written.
KeyReader g_reader = nullptr;
}  // namespace

KeyReader set_key_reader(KeyReader reader) {
  KeyReader old = g_reader;
  g_reader = reader;
  return old;
}

int getch() {
  if (g_reader) return g_reader();
  unsigned char c;
  if (::read(STDIN_FILENO, &c, 1) != 1) return 0x1B;
  return c;
}

std::string to_terminal(std::string_view sjis, bool show_unconvertible) {
  return text::to_codeset(sjis, text::terminal_codeset(), show_unconvertible);
}

void console_write(const char* sjis, size_t n) {
  const std::string text = to_terminal(std::string_view(sjis, n));
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Flushed at once so that a prompt without a newline shows before getch waits, since that read
  // bypasses stdio.
  std::fflush(stdout);
}

}  // namespace platform::dos
