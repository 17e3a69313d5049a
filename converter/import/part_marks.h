// Part marks as the importer writes them into a meaning: an item may
// begin with "{TAG}" (1 to 5 bytes of a-z, 0-9, '-'), the part of speech
// of that item and of the items after it up to the next mark; "{-}" after
// a marked item says the part is not known. mirka's reader of them is
// addin/forms/meaning_parts.
#pragma once
#include <string>
#include <string_view>

namespace importer {

inline constexpr std::size_t kMaxPartTag = 5;

bool is_part_tag(std::string_view tag);

// Where the writing of one meaning stands.
struct MarkedItems {
  std::string tag;        // the part in force, empty before any mark
  std::size_t items = 0;  // items written
};

// Appends one Shift-JIS item to meaning, after ',' unless it is the first,
// with a mark when its part differs from the one in force. An empty or
// invalid tag counts as unknown. An item whose own text would read as a
// mark has its '{' written full-width.
void append_marked_item(std::string& meaning, MarkedItems& at, std::string_view tag, std::string_view item);

// Bytes append_marked_item would add for the item, its ',' included.
std::size_t marked_item_size(const MarkedItems& at, std::string_view tag, std::string_view item);

}  // namespace importer
