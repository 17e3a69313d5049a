// Part marks read off meaning items.
#include "addin/forms/meaning_parts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using addin::forms::ItemParts;
using addin::forms::part_wanted;

TEST(MeaningParts, MarksCarryFromItemToItem) {
  struct Case {
    std::vector<std::string> items;
    std::vector<std::string> texts, parts;
  };
  const Case cases[] = {
      {{"a", "b"}, {"a", "b"}, {"", ""}},  // no marks: items as they are
      {{"{v}run", "go", "{n}race", "{-}x"}, {"run", "go", "race", "x"}, {"v", "v", "n", "-"}},
      {{"{adj-i}big", "{v5k}", "z"}, {"big", "", "z"}, {"adj-i", "v5k", "v5k"}},
      // Not marks: empty, too long, capitals, unclosed, not at the start.
      {{"{}a", "{abcdef}b", "{N}c", "{n", "x{n}"}, {"{}a", "{abcdef}b", "{N}c", "{n", "x{n}"}, {"", "", "", "", ""}},
  };
  for (const Case& c : cases) {
    ItemParts p;
    for (size_t k = 0; k < c.items.size(); ++k) {
      EXPECT_EQ(std::string(p.take(c.items[k])), c.texts[k]) << c.items[k];
      EXPECT_EQ(std::string(p.part.data()), c.parts[k]) << c.items[k];
    }
  }
}

TEST(MeaningParts, RulePartsWantTheirLetters) {
  EXPECT_TRUE(part_wanted("v", "v"));
  EXPECT_TRUE(part_wanted("nv", "n"));
  EXPECT_FALSE(part_wanted("v", "n"));
  EXPECT_FALSE(part_wanted("v", "-"));
  EXPECT_FALSE(part_wanted("v", ""));
  EXPECT_FALSE(part_wanted("", "v"));
  EXPECT_TRUE(part_wanted("n", "na"));  // an item both noun and adjective
  EXPECT_FALSE(part_wanted("v", "na"));
  EXPECT_TRUE(part_wanted("v5k", "v5k"));
  EXPECT_FALSE(part_wanted("a", "adj-i"));
  EXPECT_FALSE(part_wanted("v", "v5k"));  // a set of letters is not a tag
}

}  // namespace
