// Display conversion. 85h/86h double-byte characters have no CP932 mapping;
// they are one column wide on the machines the text comes from and are drawn
// as line-drawing characters. Any other byte that does not convert is drawn
// as a visible <XX> code.
#include "platform/text/display_codec.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>
#include <wchar.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/text/sjis.h"

namespace platform::text {
namespace {

constexpr char kRuleGlyph[] = "\xe2\x94\x80";   // U+2500, for 86h 44h
constexpr char kOtherGlyph[] = "\xe2\x95\x8c";  // U+254C, other 85h/86h characters

// The locale's codeset as given; an ASCII locale counts as UTF-8.
const char* usable_codeset(const char* c) { return c && *c && std::strcmp(c, "ANSI_X3.4-1968") != 0 ? c : "UTF-8"; }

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
    if (is_lead_byte(static_cast<unsigned char>(*in)) && left >= 2 && static_cast<unsigned char>(in[1]) >= 0x40)
      bad = 2;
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

// Decodes one UTF-8 sequence; -1 when malformed.
long decode_utf8(const std::string& s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return -1;
  }
  long cp = len == 1 ? c : (c & (0x7F >> len));
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += len;
  return cp;
}

locale_t utf8_locale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

bool is_sjis_codeset(const char* codeset) {
  static const char* const kNames[] = {"SHIFT_JIS", "SHIFT-JIS", "SJIS", "CP932", "WINDOWS-31J", "MS_KANJI"};
  for (const char* n : kNames)
    if (strcasecmp(codeset, n) == 0) return true;
  return false;
}

bool is_utf8_codeset(const char* codeset) {
  return strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "UTF8") == 0;
}

const char* terminal_codeset() {
  // Looked up without touching the process's own locale: the add-in's
  // byte classification must stay as it is.
  static const std::string codeset = [] {
    std::string name = "UTF-8";
    if (locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
      name = usable_codeset(nl_langinfo_l(CODESET, loc));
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
  const char* rule = is_utf8_codeset(codeset) ? kRuleGlyph : "-";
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
      i += char_len(sjis, i);
    }
  }
  convert_run(cd, sjis.data() + run, sjis.size() - run, show_unconvertible, out);
  iconv_close(cd);
  return out;
}

int utf8_width(const std::string& s) {
  const locale_t loc = utf8_locale();
  const locale_t old = loc ? uselocale(loc) : static_cast<locale_t>(nullptr);
  int w = 0;
  for (size_t i = 0; i < s.size();) {
    const long cp = decode_utf8(s, i);
    int cw = cp < 0 ? 1 : loc ? wcwidth(static_cast<wchar_t>(cp)) : (cp >= 0x1100 ? 2 : 1);
    if (cw < 0) cw = 1;
    w += cw;
  }
  if (loc) uselocale(old);
  return w;
}

namespace {

// Bytes of the well-formed UTF-8 sequence at s[i], or 0.
size_t utf8_sequence(std::string_view s, size_t i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
  if (c >= 0xC2 && c <= 0xDF)
    n = 2;
  else if (c >= 0xE0 && c <= 0xEF)
    n = 3, lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
  else if (c >= 0xF0 && c <= 0xF4)
    n = 4, lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if (d < (k == 1 ? lo : 0x80) || d > (k == 1 ? hi : 0xBF)) return 0;
  }
  return n;
}

void append_hex(std::string& out, unsigned char c) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "<%02X>", c);
  out += hex;
}

}  // namespace

std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      out.push_back('^');
      out.push_back(static_cast<char>(c == 0x7F ? '?' : c + '@'));
      ++i;
    } else if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (const size_t n = utf8_sequence(text, i);
               n == 0 || (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
      // Not UTF-8, or a C1 control (U+0080 to U+009F): each byte as its code.
      const size_t bytes = n == 0 ? 1 : n;
      for (size_t k = 0; k < bytes; ++k) append_hex(out, static_cast<unsigned char>(text[i + k]));
      i += bytes;
    } else {
      out.append(text.substr(i, n));
      i += n;
    }
  }
  return out;
}

DisplayCodec::DisplayCodec(const char* codeset) {
  if (!codeset) {
    std::setlocale(LC_CTYPE, "");
    codeset = usable_codeset(nl_langinfo(CODESET));
  }
  if (is_sjis_codeset(codeset)) {
    passthrough_ = true;
    return;
  }
  utf8_ = is_utf8_codeset(codeset);
  iconv_t a = iconv_open(codeset, "CP932");
  iconv_t b = iconv_open("CP932", codeset);
  to_display_ = a == reinterpret_cast<iconv_t>(-1) ? nullptr : a;
  to_sjis_ = b == reinterpret_cast<iconv_t>(-1) ? nullptr : b;
}

DisplayCodec::~DisplayCodec() {
  if (to_display_) iconv_close(static_cast<iconv_t>(to_display_));
  if (to_sjis_) iconv_close(static_cast<iconv_t>(to_sjis_));
}

Glyph DisplayCodec::glyph(const char* s, size_t n) const {
  Glyph g;
  g.bytes = static_cast<int>(char_len(s, n, 0));
  const unsigned char c = static_cast<unsigned char>(s[0]);
  if (c < 0x20 || c == 0x7F) {  // control bytes: ^X, kept visible
    g.shown = {'^', static_cast<char>(c == 0x7F ? '?' : c + '@')};
    g.width = 2;
    return g;
  }
  if (c < 0x7F) {
    g.shown.assign(1, static_cast<char>(c));
    return g;
  }
  if (g.bytes == 2 && (c == 0x85 || c == 0x86)) {
    g.shown = (c == 0x86 && static_cast<unsigned char>(s[1]) == 0x44) ? kRuleGlyph : kOtherGlyph;
    if (passthrough_) g.shown.assign(s, 2);
    return g;
  }
  if (passthrough_) {
    g.shown.assign(s, static_cast<size_t>(g.bytes));
    g.width = g.bytes;
    return g;
  }
  char out[16];
  char* in = const_cast<char*>(s);
  size_t left = static_cast<size_t>(g.bytes);
  char* o = out;
  size_t room = sizeof out;
  iconv_t cd = static_cast<iconv_t>(to_display_);
  bool ok = cd != nullptr;
  if (ok) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    ok = iconv(cd, &in, &left, &o, &room) != static_cast<size_t>(-1) && left == 0 && o > out;
  }
  if (!ok) {
    // A byte that does not convert: its code, one byte at a time; a lead
    // byte with a trail that makes no character stands alone.
    g.bytes = 1;
    char hex[8];
    std::snprintf(hex, sizeof hex, "<%02X>", c);
    g.shown = hex;
    g.width = 4;
    return g;
  }
  g.shown.assign(out, static_cast<size_t>(o - out));
  g.width = utf8_ ? utf8_width(g.shown) : g.bytes;
  if (g.width <= 0) g.width = 1;
  return g;
}

std::string DisplayCodec::to_sjis(const std::string& typed) const {
  if (passthrough_ || typed.empty()) return typed;
  std::string result;
  iconv_t cd = static_cast<iconv_t>(to_sjis_);
  if (!cd) return "?";
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(typed.data());
  size_t left = typed.size();
  while (left > 0) {
    char out[64];
    char* o = out;
    size_t room = sizeof out;
    const size_t r = iconv(cd, &in, &left, &o, &room);
    result.append(out, static_cast<size_t>(o - out));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // Skip the character that has no Shift-JIS form.
      size_t skip = 1;
      if (utf8_) {
        const unsigned char c = static_cast<unsigned char>(*in);
        skip = utf8_lead_length(c);
        if (skip > left) skip = left;
      }
      in += skip;
      left -= skip;
      result.push_back('?');
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return result;
}

std::string DisplayCodec::to_display(const std::string& sjis) const {
  std::string out;
  for (size_t i = 0; i < sjis.size();) {
    // Every control byte shown, line ends too: the caller writes its own.
    const Glyph g = glyph(sjis.data() + i, sjis.size() - i);
    out += g.shown;
    i += static_cast<size_t>(g.bytes);
  }
  return out;
}

}  // namespace platform::text
