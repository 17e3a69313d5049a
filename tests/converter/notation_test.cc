// Headword notation: the article moves between the end and the front.
#include "converter/notation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/byte_scan.h"

namespace converter {
namespace {

// Runs the in-place function on a copy and cuts the copy to the returned length. A moved article
// makes the text one byte shorter: ", be" is 4 bytes, "be " is 3.
std::string pw2tw(std::string s) {
  const std::size_t len = s.size();
  s.resize(len + kSlack);  // the scan's slack
  s.resize(Pw2Tw(s.data(), len));
  return s;
}

// The other direction can add one byte, hence the room for len + 1. The cap is the limit the
// function is told, not the size of this buffer.
std::string tw2pw(std::string s, std::size_t cap = kLineSize) {
  const std::size_t len = s.size();
  s.resize(len + 1);
  s.resize(Tw2Pw(s.data(), len, cap));
  return s;
}

struct Case {
  const char* in;
  const char* out;
};

// The earliest place in the text decides, not the order of the articles: in "look, a dog, be" the
// ", a" is moved and ", be" stays.
TEST(Pw2Tw, MovesTheFirstTrailingArticleToTheFront) {
  const std::vector<Case> cases = {
      {"able to, be", "be able to"},
      {"weather, the", "the weather"},
      {"apple, an", "an apple"},  // ", an" before ", a"
      {"dog, a", "a dog"},
      {"look, a dog, be", "a look dog, be"},  // first position wins
      {"able to, be /// x", "be able to /// x"},
      {"apple", "apple"},
      {"", ""},
      {"a,b, ", "a,b, "},
      {"end,", "end,"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, pw2tw(c.in)) << c.in;
}

TEST(Pw2Tw, LooksNoFurtherThanTheText) {
  // The bytes after the text would complete ", be".
  std::string buf = "x, bexx" + std::string(kSlack, ' ');
  // The text is "x, ", 3 bytes long. A match reaching into the bytes behind it would find ", be"
  // and return another length.
  EXPECT_EQ(3u, Pw2Tw(buf.data(), 3));
  EXPECT_EQ("x, bexx", buf.substr(0, 7));
}

// The article counts only with its blank, so "a" alone stays, and capitals do not match.
TEST(Tw2Pw, MovesALeadingArticleToTheEnd) {
  const std::vector<Case> cases = {
      {"be able to", "able to, be"}, {"the weather", "weather, the"},
      {"an apple", "apple, an"},  // "a " does not match "an"
      {"a dog", "dog, a"},           {"a", "a"},
      {"The end", "The end"},        {"", ""},
      {"maybe able", "maybe able"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.out, tw2pw(c.in)) << c.in;
}

TEST(Tw2Pw, LeavesATextThatCannotGrowUnchanged) {
  // The text is exactly kMaxLine bytes, and moving "be " would make it one longer. A cap of
  // kMaxLine has no room for that and the text stays whole; with kLineSize the move is made.
  std::string full = "be " + std::string(kMaxLine - 3, 'x');
  EXPECT_EQ(full, tw2pw(full, kMaxLine));
  EXPECT_EQ(std::string(kMaxLine - 3, 'x') + ", be", tw2pw(full, kLineSize));
}

}  // namespace
}  // namespace converter
