// Console key reads, and Shift-JIS text in the terminal's character set.
#include "platform/dos/console.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform::dos {
namespace {
KeyReader g_reader = nullptr;

bool is_lead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

bool is_sjis_codeset(const char* codeset) {
  static const char* const kNames[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"};
  for (const char* n : kNames)
    if (strcasecmp(codeset, n) == 0) return true;
  return false;
}

bool is_utf8_codeset(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

// Converts one run of text without 85h/86h characters, appending to out.
void convert_run(iconv_t cd, const char* s, size_t n, bool show, std::string& out) {
  char buf[512];
  char* in = const_cast<char*>(s);
  size_t left = n;
  while (left > 0) {
    char* o = buf;
    size_t room = sizeof buf;
    const size_t r = iconv(cd, &in, &left, &o, &room);
    out.append(buf, static_cast<size_t>(o - buf));
    if (r != static_cast<size_t>(-1) || errno == E2BIG) continue;
    // A byte (or a lead byte with its trail) that does not convert.
    size_t bad = 1;
    if (is_lead(static_cast<unsigned char>(*in)) && left >= 2 && static_cast<unsigned char>(in[1]) >= 0x40) bad = 2;
    for (size_t k = 0; k < bad; ++k) {
      if (show) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "<%02X>", static_cast<unsigned char>(in[k]));
        out += hex;
      } else {
        out.push_back(in[k]);
      }
    }
    in += bad;
    left -= bad;
  }
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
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

const char* terminal_codeset() {
  // Looked up without touching the process's own locale: the add-in's
  // byte classification must stay as it is.
  static const std::string codeset = [] {
    std::string name = "UTF-8";
    if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
      const char* c = nl_langinfo_l(CODESET, loc);
      if (c && *c && std::strcmp(c, "ANSI_X3.4-1968") != 0) name = c;
      freelocale(loc);
    }
    return name;
  }();
  return codeset.c_str();
}

std::string to_codeset(std::string_view sjis, const char* codeset, bool show_unconvertible) {
  if (is_sjis_codeset(codeset)) return std::string(sjis);
  iconv_t cd = iconv_open(codeset, "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(sjis);
  const char* rule = is_utf8_codeset(codeset) ? "\xE2\x94\x80" : "-";  // "─"
  std::string out;
  out.reserve(sjis.size() * 3 / 2);
  size_t run = 0;
  size_t i = 0;
  while (i < sjis.size()) {
    const unsigned char b = static_cast<unsigned char>(sjis[i]);
    if ((b == 0x85 || b == 0x86) && i + 1 < sjis.size()) {
      convert_run(cd, sjis.data() + run, i - run, show_unconvertible, out);
      out += rule;
      i += 2;
      run = i;
    } else {
      i += (is_lead(b) && i + 1 < sjis.size()) ? 2 : 1;
    }
  }
  convert_run(cd, sjis.data() + run, sjis.size() - run, show_unconvertible, out);
  iconv_close(cd);
  return out;
}

std::string to_terminal(std::string_view sjis, bool show_unconvertible) {
  return to_codeset(sjis, terminal_codeset(), show_unconvertible);
}

void console_write(const char* sjis, size_t n) {
  const std::string text = to_terminal(std::string_view(sjis, n));
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace platform::dos
