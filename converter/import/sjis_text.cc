/*
 * Converts between UTF-8, CP932 and EUC-JP with iconv. Towards CP932 it goes one code point at a
 * time: fast_sjis_code looks in sjis_known, and a miss goes through sjis_code to SjisTable, which
 * asks iconv and stores the answer. Towards UTF-8 whole stretches go to convert_lossy. The table
 * and the static handles are shared by all callers with no lock around them.
 */
#include "converter/import/sjis_text.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

namespace importer {

// Static storage starts as zeros, which here means "not yet asked".
std::uint16_t sjis_known[0x10000];

namespace {

// CP932 bytes of a BMP code point, asked of iconv the first time the code
// point is met and kept in sjis_known.
struct SjisTable {
  iconv_t cd = iconv_open("CP932", "UTF-8");
  ~SjisTable() {
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
  }

  // Needs cp below 0x10000, as it indexes sjis_known; get checks that. Surrogates are not put to
  // iconv, having no UTF-8 form. Without a converter each code point is stored as having no code.
  std::uint16_t ask(char32_t cp) {
    std::uint16_t v = 0;
    if (cd != reinterpret_cast<iconv_t>(-1) && !(cp >= 0xD800 && cp < 0xE000)) {
      std::string in;
      append_utf8(in, cp);
      char outb[8];
      char* ip = in.data();
      std::size_t il = in.size();
      char* op = outb;
      std::size_t ol = sizeof outb;
      // Clears what an earlier failed conversion may have left in the handle.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      if (iconv(cd, &ip, &il, &op, &ol) != static_cast<std::size_t>(-1) && il == 0) {
        const std::size_t n = sizeof outb - ol;
        const auto b0 = static_cast<unsigned char>(outb[0]);
        // U+3042 gives the bytes 82 A0, kept as 0x82A0; half-width U+FF71 gives the single byte
        // B1, kept as 0x00B1.
        if (n == 1)
          v = b0;
        else if (n == 2)
          v = static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(outb[1]));
      }
    }
    // A refusal is stored too, as kNoSjis, so that iconv is not asked again for it.
    sjis_known[cp] = v == 0 ? kNoSjis : v;
    return v;
  }
  std::uint16_t get(char32_t cp) {
    if (cp >= 0x10000 || cp == 0) return 0;
    const std::uint16_t v = sjis_known[cp];
    if (v != 0) return v == kNoSjis ? 0 : v;
    return ask(cp);
  }
};

SjisTable& table() {
  static const std::unique_ptr<SjisTable> t = std::make_unique<SjisTable>();
  return *t;
}

}  // namespace

// Does not check cp: a surrogate or a value above 0x10FFFF would give bytes that are no UTF-8.
// U+3042 becomes E3 81 82.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::size_t valid_utf8_prefix(std::string_view s, bool cut_ok) {
  std::size_t i = 0;
  while (i < s.size()) {
    char32_t cp;
    const std::size_t n = next_char(s, i, cp);
    if (cp == 0xFFFD && n == 1 && static_cast<unsigned char>(s[i]) >= 0x80) {
      // A lead byte whose character runs past the end is no fault of the text.
      if (cut_ok && s.size() - i < 4) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        bool tail_ok = c >= 0xC2 && c <= 0xF4 && i + want > s.size();
        for (std::size_t k = i + 1; tail_ok && k < s.size(); ++k)
          tail_ok = (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
        if (tail_ok) return s.size();
      }
      return i;
    }
    i += n;
  }
  return i;
}

std::uint16_t sjis_code(char32_t cp) { return table().get(cp); }

// Adds to *bad without resetting it, so one counter can serve several calls; bad may be null.
void utf8_to_sjis(std::string_view utf8, std::string& out, std::size_t* bad) {
  std::size_t i = 0;
  while (i < utf8.size()) {
    std::size_t j = i;
    while (j < utf8.size() && static_cast<unsigned char>(utf8[j]) < 0x80) ++j;
    out.append(utf8.data() + i, j - i);
    i = j;
    if (i == utf8.size()) break;
    char32_t cp;
    i += next_char(utf8, i, cp);
    const std::uint16_t code = fast_sjis_code(cp);
    if (code == 0) {
      out += '?';
      if (bad) ++*bad;
    } else if (code < 0x100) {
      out += static_cast<char>(code);
    } else {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    }
  }
}

namespace {

// Appends text converted by cd to UTF-8; a byte that does not convert
// becomes U+FFFD and the conversion starts afresh after it.
void convert_lossy(iconv_t cd, std::string_view text, std::string& out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* ip = const_cast<char*>(text.data());
  std::size_t il = text.size();
  while (il > 0) {
    char buf[1024];
    char* op = buf;
    std::size_t ol = sizeof buf;
    // On failure iconv leaves ip at the offending byte, with what came before it already in buf,
    // so the output is appended before r is looked at. E2BIG only means buf is full, and the loop
    // goes on.
    const std::size_t r = iconv(cd, &ip, &il, &op, &ol);
    out.append(buf, sizeof buf - ol);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG) {
      append_utf8(out, 0xFFFD);
      // Skips one byte, not a whole character, so an ASCII byte after a broken lead byte is still
      // read. It also ends the loop on a character cut at the end.
      ++ip;
      --il;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
}

}  // namespace

std::string sjis_to_utf8(std::string_view sjis_text) {
  std::string out;
  iconv_t cd = iconv_open("UTF-8", "CP932");
  // Without a converter the bytes are returned unconverted.
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::string(sjis_text);
  convert_lossy(cd, sjis_text, out);
  iconv_close(cd);
  return out;
}

void eucjp_to_utf8(std::string_view euc, std::string& out) {
  struct Closer {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
  };
  // Opened once and kept until exit. The -1 of a failed iconv_open is turned into null, so that
  // the test of handle works and Closer is not run on it.
  static const std::unique_ptr<void, Closer> handle([] {
    iconv_t cd = iconv_open("UTF-8", "EUC-JP-MS");
    if (cd == reinterpret_cast<iconv_t>(-1)) cd = iconv_open("UTF-8", "EUC-JP");
    return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : static_cast<void*>(cd);
  }());
  std::size_t i = 0;
  // ASCII runs are copied as they are; iconv only sees the rest.
  while (i < euc.size()) {
    // Characters of several bytes in EUC-JP have the high bit set in every byte, so a split at an
    // ASCII byte cuts none of them.
    std::size_t j = i;
    while (j < euc.size() && static_cast<unsigned char>(euc[j]) < 0x80) ++j;
    out.append(euc.data() + i, j - i);
    i = j;
    if (i == euc.size()) break;
    while (j < euc.size() && static_cast<unsigned char>(euc[j]) >= 0x80) ++j;
    // With neither converter to be had, each byte above ASCII becomes its own U+FFFD, two for a
    // two-byte character.
    if (!handle) {
      for (; i < j; ++i) append_utf8(out, 0xFFFD);
      continue;
    }
    convert_lossy(static_cast<iconv_t>(handle.get()), euc.substr(i, j - i), out);
    i = j;
  }
}

}  // namespace importer
