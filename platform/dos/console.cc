// Console key reads and output for the add-in's own console use.
#include "platform/dos/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <unistd.h>

#include <strings.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace platform::dos {
namespace {
KeyReader g_reader = nullptr;

// Converts CP932 to the locale's codeset; an unconvertible byte goes out
// unchanged so nothing is lost.
std::string to_terminal(const char* s, size_t n) {
  std::setlocale(LC_CTYPE, "");
  const char* codeset = nl_langinfo(CODESET);
  if (!codeset || !*codeset || std::strcmp(codeset, "ANSI_X3.4-1968") == 0) codeset = "UTF-8";
  if (strcasecmp(codeset, "SHIFT_JIS") == 0 || strcasecmp(codeset, "CP932") == 0 ||
      strcasecmp(codeset, "SJIS") == 0)
    return std::string(s, n);
  iconv_t cd = iconv_open(codeset, "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(s, n);
  std::string out;
  char buf[256];
  char* in = const_cast<char*>(s);
  size_t left = n;
  while (left > 0) {
    char* o = buf;
    size_t room = sizeof buf;
    size_t r = iconv(cd, &in, &left, &o, &room);
    out.append(buf, static_cast<size_t>(o - buf));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      out.push_back(*in);  // keep the byte that does not convert
      ++in;
      --left;
    }
  }
  iconv_close(cd);
  return out;
}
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

void console_write(const char* sjis, size_t n) {
  const std::string text = to_terminal(sjis, n);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace platform::dos
