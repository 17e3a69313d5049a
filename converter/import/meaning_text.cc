#include "converter/import/meaning_text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "converter/import/sjis_text.h"

namespace importer {

namespace {

// Sixteen bytes, compared at once (GCC's and Clang's vectors).
using Block = unsigned char __attribute__((vector_size(16)));

struct NamedEntity {
  const char* name;
  char32_t cp;
};

constexpr std::array<NamedEntity, 16> kEntities = {{
    {"amp", '&'},
    {"lt", '<'},
    {"gt", '>'},
    {"quot", '"'},
    {"apos", '\''},
    {"nbsp", ' '},
    {"mdash", 0x2014},
    {"ndash", 0x2013},
    {"hellip", 0x2026},
    {"middot", 0xB7},
    {"lsquo", 0x2018},
    {"rsquo", 0x2019},
    {"ldquo", 0x201C},
    {"rdquo", 0x201D},
    {"times", 0xD7},
    {"deg", 0xB0},
}};

// Tags after which a new item begins.
bool breaks_item(std::string_view tag) {
  // tag is the text between '<' and '>'. A leading '/' is passed over, so "/li" breaks as "li"
  // does; "BR/" gives "br" and "p class=x" gives "p". A name longer than the buffer is cut to
  // eight letters, which cannot match the short names in the list.
  std::array<char, 8> buf{};
  std::size_t len = 0, i = 0;
  if (i < tag.size() && tag[i] == '/') ++i;
  while (i < tag.size() && len < buf.size()) {
    char c = tag[i++];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>' || c == '\0') break;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    buf[len++] = c;
  }
  const std::string_view name(buf.data(), len);
  static constexpr std::string_view kBreaks[] = {"br", "p", "div", "li", "tr", "hr", "dd", "dt", "ol", "ul"};
  for (const std::string_view b : kBreaks)
    if (name == b) return true;
  return false;
}

void end_item(std::string_view cur, std::vector<std::string>& items, std::vector<std::string>* spare) {
  std::size_t b = 0;
  while (b < cur.size() && (cur[b] == ' ' || cur[b] == '\t')) ++b;
  // A sense number: "1. ", "2) ".
  std::size_t d = b;
  while (d < cur.size() && cur[d] >= '0' && cur[d] <= '9') ++d;
  if (d > b && d - b <= 3 && d + 1 < cur.size() && (cur[d] == '.' || cur[d] == ')') && cur[d + 1] == ' ') b = d + 2;
  std::size_t e = cur.size();
  while (e > b && (cur[e - 1] == ' ' || cur[e - 1] == '\t')) --e;
  if (e <= b) return;
  if (spare && !spare->empty()) {
    items.push_back(std::move(spare->back()));
    spare->pop_back();
    items.back().assign(cur.data() + b, e - b);
  } else {
    items.emplace_back(cur.data() + b, e - b);
  }
}

// Bytes that need a look: the item ends, escapes, markup.
struct Stops {
  std::array<bool, 256> is{};
  Block each[6];  // each of them in every byte, the first again where fewer
};

Stops stops_of(std::string_view chars) {
  Stops t;
  for (std::size_t k = 0; k < 6; ++k) {
    const char c = chars[k < chars.size() ? k : 0];
    t.is[static_cast<unsigned char>(c)] = true;
    std::memset(&t.each[k], c, sizeof(Block));
  }
  return t;
}

// The first stop at or after i, or the end: sixteen bytes at a time while
// none is among them, as most bytes of a meaning are none.
std::size_t next_stop(std::string_view text, std::size_t i, const Stops& stop) {
  const char* const p = text.data();
  const std::size_t n = text.size();
  for (; i + sizeof(Block) <= n; i += sizeof(Block)) {
    Block x;
    std::memcpy(&x, p + i, sizeof x);
    const auto hit = (x == stop.each[0]) | (x == stop.each[1]) | (x == stop.each[2]) | (x == stop.each[3]) |
                     (x == stop.each[4]) | (x == stop.each[5]);
    std::uint64_t half[2];
    std::memcpy(half, &hit, sizeof half);
    if (half[0] | half[1]) {
      // The first hit's byte, where the first byte is the lowest.
      if constexpr (std::endian::native == std::endian::little)
        return i + static_cast<std::size_t>(half[0] ? std::countr_zero(half[0]) : 64 + std::countr_zero(half[1])) / 8;
      break;
    }
  }
  while (i < n && !stop.is[static_cast<unsigned char>(p[i])]) ++i;
  return i;
}

}  // namespace

std::size_t decode_entity(std::string_view s, std::size_t i, std::string& out) {
  const std::size_t semi = s.find(';', i + 1);
  if (semi == std::string_view::npos || semi - i > 10) return 0;
  const std::string_view name = s.substr(i + 1, semi - i - 1);
  out.clear();
  if (name.size() >= 2 && name[0] == '#') {
    char32_t v = 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    std::size_t k = hex ? 2 : 1;
    if (k == name.size()) return 0;
    for (; k < name.size(); ++k) {
      const char c = name[k];
      int digit;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      else
        return 0;
      v = v * (hex ? 16 : 10) + static_cast<char32_t>(digit);
      if (v > 0x10FFFF) return 0;
    }
    if (v == 0 || (v >= 0xD800 && v < 0xE000)) v = 0xFFFD;
    append_utf8(out, v);
    return semi - i + 1;
  }
  for (const NamedEntity& e : kEntities) {
    if (name == e.name) {
      append_utf8(out, e.cp);
      return semi - i + 1;
    }
  }
  return 0;
}

void split_meaning(std::string_view text, MeaningForm form, std::vector<std::string>& items, bool cut,
                   std::vector<std::string>* spare) {
  // Kept from call to call: one record after another, they need no new
  // memory.
  static std::string cur, ent;
  cur.clear();
  const bool markup = form != MeaningForm::kPlain;
  std::size_t i = 0;
  static const Stops kPlainStops = stops_of("\n,;"), kHtmlStops = stops_of("\n,;<&"), kTsvStops = stops_of("\n,;<&\\");
  const Stops& stop = form == MeaningForm::kPlain ? kPlainStops : form == MeaningForm::kHtml ? kHtmlStops : kTsvStops;
  // The bytes from `from` to i belong to the item as they are; they are
  // copied into cur only when the item is more than one such run.
  std::size_t from = 0;
  auto hold = [&] { cur.append(text.data() + from, i - from); };
  auto end_here = [&] {
    if (cur.empty()) {
      end_item(text.substr(from, i - from), items, spare);
    } else {
      hold();
      end_item(cur, items, spare);
      cur.clear();
    }
  };
  while (i < text.size()) {
    i = next_stop(text, i, stop);
    if (i == text.size()) break;
    const char c = text[i];
    if (c == '\n' || c == ',' || c == ';') {
      end_here();
      from = ++i;
    } else if (c == '\\' && form == MeaningForm::kTsv && i + 1 < text.size()) {
      const char e = text[i + 1];
      if (e == 'n' || e == 't' || e == '\\') {
        if (e == 'n') {
          end_here();
        } else {
          hold();
          cur += e == 't' ? ' ' : '\\';
        }
        from = i + 2;
      }
      i += 2;
    } else if (c == '<' && markup) {
      // The line break as converters write it, without a search for its end.
      static constexpr std::string_view kBreak = "<br />";
      if (text.substr(i, kBreak.size()) == kBreak) {
        end_here();
        from = i += kBreak.size();
        continue;
      }
      const std::size_t close = text.find('>', i + 1);
      if (close == std::string_view::npos) {  // no tag: a plain '<'
        ++i;
        continue;
      }
      // an inline tag (<b>, <i>, ...) leaves its text as it is
      if (breaks_item(text.substr(i + 1, close - i - 1)))
        end_here();
      else
        hold();
      from = i = close + 1;
    } else if (c == '&' && markup) {
      const std::size_t n = decode_entity(text, i, ent);
      if (n == 0) {
        ++i;
      } else {
        // A decoded ',' or ';' is text, not a list mark.
        hold();
        cur += ent;
        from = i += n;
      }
    } else {
      ++i;
    }
  }
  if (!cut) end_here();
}

}  // namespace importer
