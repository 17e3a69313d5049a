/*
 * Joins meaning items with commas, writing a part tag in braces only where it differs from the one
 * in force, which MarkedItems carries between calls. marked_item_size computes from that same
 * state what append_marked_item would add, so the two must change together.
 */
#include "converter/import/part_marks.h"

namespace importer {

namespace {

constexpr std::string_view kUnknown = "-";
constexpr std::string_view kFullWidthBrace = "\x81\x6f";  // ｛

bool tag_byte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

std::string_view tag_of(std::string_view tag) { return is_part_tag(tag) ? tag : kUnknown; }

// The mark to write before the item, empty when the part in force holds.
std::string_view mark_needed(const MarkedItems& at, std::string_view tag) {
  const std::string_view t = tag_of(tag);
  // An empty state counts as unknown: tags v1, v1 and none give {v1}a,b,{-}c, while leading
  // untagged items get no mark.
  if (t == (at.tag.empty() ? kUnknown : std::string_view(at.tag))) return {};
  return t;
}

bool reads_as_mark(std::string_view item) {
  if (item.size() < 3 || item[0] != '{') return false;
  std::size_t n = 1;
  while (n < item.size() && n <= kMaxPartTag && tag_byte(item[n])) ++n;
  return n > 1 && n < item.size() && item[n] == '}';
}

}  // namespace

bool is_part_tag(std::string_view tag) {
  if (tag.empty() || tag.size() > kMaxPartTag) return false;
  for (const char c : tag)
    if (!tag_byte(c)) return false;
  return true;
}

void append_marked_item(std::string& meaning, MarkedItems& at, std::string_view tag, std::string_view item) {
  if (at.items++ > 0) meaning += ',';
  const std::string_view mark = mark_needed(at, tag);
  if (!mark.empty()) {
    meaning.append("{").append(mark).append("}");
    at.tag.assign(mark);
  }
  // Item text that itself starts like {v1} would pass for a mark, so its brace is written
  // full-width.
  if (reads_as_mark(item)) {
    meaning.append(kFullWidthBrace);
    item.remove_prefix(1);
  }
  meaning.append(item);
}

std::size_t marked_item_size(const MarkedItems& at, std::string_view tag, std::string_view item) {
  const std::string_view mark = mark_needed(at, tag);
  // Holds only before the append, which moves the state; the last byte is the two-byte brace
  // replacing one.
  return (at.items == 0 ? 0 : 1) + (mark.empty() ? 0 : mark.size() + 2) + item.size() + (reads_as_mark(item) ? 1 : 0);
}

}  // namespace importer
