// The importer's part marks read back through mirka's reader of them.
#include "converter/import/part_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "addin/forms/meaning_parts.h"

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;  // part, text

std::string written(const Items& items) {
  std::string meaning;
  importer::MarkedItems last;
  for (const auto& [tag, text] : items) {
    const size_t before = meaning.size();
    const size_t expected = importer::marked_item_size(last, tag, text);
    importer::append_marked_item(meaning, last, tag, text);
    EXPECT_EQ(meaning.size() - before, expected);
  }
  return meaning;
}

Items read_back(const std::string& meaning) {
  Items items;
  addin::forms::ItemParts p;
  size_t from = 0;
  for (;;) {
    const size_t comma = meaning.find(',', from);
    const std::string item = meaning.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    const std::string text(p.take(item));
    const std::string part = p.part.data();
    items.emplace_back(part == "-" ? "" : part, text);
    if (comma == std::string::npos) return items;
    from = comma + 1;
  }
}

TEST(PartMarks, WrittenOnceAPartAndReadBack) {
  const Items items = {{"v", "走る"}, {"v", "経営する"}, {"n", "競走"}, {"", "ラン"}, {"adj-i", "速い"}};
  const std::string m = written(items);
  EXPECT_EQ(m, "{v}走る,経営する,{n}競走,{-}ラン,{adj-i}速い");
  EXPECT_EQ(read_back(m), items);
}

TEST(PartMarks, UnmarkedWhenNoPartIsKnown) {
  EXPECT_EQ(written({{"", "a"}, {"", ""}, {"", "b"}}), "a,,b");
  // An invalid tag counts as unknown.
  EXPECT_EQ(written({{"Noun", "a"}, {"toolong", "b"}}), "a,b");
}

TEST(PartMarks, ItemThatLooksLikeAMarkKeepsItsText) {
  const std::string m = written({{"", "{n}x"}, {"n", "{v}"}});
  EXPECT_EQ(m, "\x81\x6fn}x,{n}\x81\x6fv}");
  const Items back = read_back(m);
  EXPECT_EQ(back[0], (std::pair<std::string, std::string>{"", "\x81\x6fn}x"}));
  EXPECT_EQ(back[1], (std::pair<std::string, std::string>{"n", "\x81\x6fv}"}));
}

}  // namespace
