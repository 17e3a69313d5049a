/*
 * Strips the part mark from a meaning item, remembers its tag for later unmarked items, and tests
 * tags against a rule's base part.
 */
#include "addin/forms/meaning_parts.h"

#include <cstring>

namespace addin::forms {

namespace {

// The part codes of the English rules: noun, verb, adjective, adverb.
constexpr std::string_view kEnglishParts = "nvad";

bool tag_byte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

}  // namespace

std::size_t part_mark_length(std::string_view item, PartTag& tag) {
  if (item.empty() || item[0] != '{') return 0;
  std::size_t n = 1;
  while (n < item.size() && n <= kPartTagBytes && tag_byte(item[n])) ++n;
  // Six tag bytes leave no "}" at item[6], so "{abcdef}" stays text and tag is untouched, which
  // lets take keep the earlier part.
  if (n == 1 || n >= item.size() || item[n] != '}') return 0;
  tag.fill('\0');
  std::memcpy(tag.data(), item.data() + 1, n - 1);
  return n + 1;
}

std::string_view ItemParts::take(std::string_view item) {
  const std::size_t n = part_mark_length(item, part);
  return item.substr(n);
}

bool part_wanted(std::string_view base_part, std::string_view tag) {
  if (tag.empty() || tag == "-" || base_part.empty()) return false;
  // The j in "adj-i" forces equal text, while "nv" fits "v" by one shared code.
  if (tag.find_first_not_of(kEnglishParts) != std::string_view::npos) return base_part == tag;
  return tag.find_first_of(base_part) != std::string_view::npos;
}

}  // namespace addin::forms
