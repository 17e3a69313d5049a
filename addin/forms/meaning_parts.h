// Part marks in a meaning. An item may begin with "{TAG}", TAG 1 to 5
// bytes of a-z, 0-9 and '-': the part of speech of that item and of the
// items after it, up to the next mark. "{-}" says the part is not known.
// The importer writes them; a meaning without marks reads as before.
#pragma once
#include <array>
#include <cstddef>
#include <string_view>

namespace addin::forms {

inline constexpr std::size_t kPartTagBytes = 5;
using PartTag = std::array<char, kPartTagBytes + 1>;

// Length of the mark at the start of item, 0 when it begins with none;
// tag gets the mark's text.
std::size_t part_mark_length(std::string_view item, PartTag& tag);

// Reads the items of one meaning in order, carrying the part from mark
// to mark.
struct ItemParts {
  PartTag part{};  // of the item taken last; empty before any mark
  // The item without its mark.
  std::string_view take(std::string_view item);
};

// Whether an item of part tag is one that a rule of base part wants. A tag
// of the English part codes n, v, a, d is a set of them ("nv"), as a rule's
// base part is, and fits when the two share a code; any other tag ("v5k",
// "adj-i") fits only a base part that is the same text. "-" and no tag fit
// none.
bool part_wanted(std::string_view base_part, std::string_view tag);

}  // namespace addin::forms
