// Any items and parts, written by the importer's writer, read back by
// mirka's reader: every item's text and part come back, and an item's own
// text never reads as a mark.
#include <cstdlib>
#include <string>
#include <vector>

#include "addin/forms/meaning_parts.h"
#include "converter/import/part_marks.h"

// Input: items separated by 0x00, each "tag 0x01 text"; commas stay out of
// items as the importer writes them full-width.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string in(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<std::string, std::string>> items;
  size_t from = 0;
  while (from <= in.size() && items.size() < 64) {
    size_t end = in.find('\0', from);
    if (end == std::string::npos) end = in.size();
    std::string item = in.substr(from, end - from);
    for (char& c : item)
      if (c == ',') c = '.';
    const size_t cut = item.find('\x01');
    std::string tag = cut == std::string::npos ? "" : item.substr(0, cut);
    std::string text = cut == std::string::npos ? item : item.substr(cut + 1);
    if (!importer::is_part_tag(tag) || tag == "-") tag.clear();
    items.emplace_back(tag, text);
    from = end + 1;
  }
  std::string meaning;
  importer::MarkedItems last;
  for (const auto& [tag, text] : items) {
    const size_t before = meaning.size();
    const size_t expected = importer::marked_item_size(last, tag, text);
    importer::append_marked_item(meaning, last, tag, text);
    if (meaning.size() - before != expected) std::abort();
  }
  addin::forms::ItemParts p;
  size_t at = 0;
  for (const auto& [tag, text] : items) {
    size_t comma = meaning.find(',', at);
    if (comma == std::string::npos) comma = meaning.size();
    const std::string_view got = p.take(std::string_view(meaning).substr(at, comma - at));
    const std::string part = p.part.data();
    if ((part == "-" ? "" : part) != tag) std::abort();
    // Only a leading '{' that would read as a mark is changed.
    std::string want = text;
    if (got != text && !text.empty() && text[0] == '{') want = "\x81\x6f" + text.substr(1);
    if (got != want) std::abort();
    at = comma + 1;
  }
  return 0;
}
